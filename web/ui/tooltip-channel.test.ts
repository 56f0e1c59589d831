import { expect, test } from 'vitest';
import { placeTooltip, type TooltipRect } from './tooltip-channel';
import { iosDeviceWord } from './compact';

const box = (left: number, top: number, width = 80, height = 30): TooltipRect => ({ left, top, width, height, bottom: top + height });

test.each([
  ['below, centred on the control', box(400, 100), { left: 300, top: 138 }],
  ['above when 150 px or less remain below', box(400, 720), { left: 300, bottom: 800 - 720 + 8 }],
  ['exactly 150 px below still goes above', box(400, 620, 80, 30), { left: 300, bottom: 188 }],
  ['kept 8 px from the left edge', box(0, 100), { left: 8, top: 138 }],
  ['kept 8 px from the right edge', box(1200 - 40, 100), { left: 1200 - 280 - 8, top: 138 }],
])('tooltip %s', (_, rect, expected) => {
  expect(placeTooltip(rect, 1200, 800)).toEqual(expected);
});

test.each([
  ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)', 'iPhone'],
  ['Mozilla/5.0 (iPod touch; CPU iPhone OS 12_0 like Mac OS X)', 'iPhone'],
  ['Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)', 'iPad'],
])('device word for %s', (agent, word) => {
  expect(iosDeviceWord(agent)).toBe(word);
});
