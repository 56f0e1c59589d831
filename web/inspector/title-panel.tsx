// The settings of a selected title, name label or subtitle: its words and role, the lettering, its
// place in the frame, its animation and its time on the timeline.
import { fontFamilies, titleAnimations, type FontFamily } from '../model/catalogues';
import type { TextAlign, TextItem, TextRole, TextStyle } from '../model/project';
import { catalogueOptions, Checkbox, ColourField, NumberField, Section, Segmented, Slider, Tooltip, type SegmentedOption } from '../ui';
import { formatPercent } from './format';
import { gridPlaces, isAtPlace } from './title-grid';
import { useTypingVisit } from './typing-visit';
import { withText } from '../model/item-edits';
import { cssString } from '../model/css-string';
import { useFieldWriters } from './field-writers';
import { styleFields, sliderRange } from '../model/record-fields';

export interface TitlePanelProps {
  title: TextItem;
}

/** Outlines and boxes switched on start black; the colour chosen before is not remembered. */
const switchedOnColour = '#000000';

const roles: readonly SegmentedOption<TextRole>[] = [
  { id: 'title', label: 'Title', tip: 'Title', body: 'Also becomes a chapter marker in the description file made on export.' },
  { id: 'chapter', label: 'Label', tip: 'Label / chapter', body: 'A name or place label. Also listed as a chapter.' },
  { id: 'caption', label: 'Subtitle', tip: 'Subtitle', body: 'Spoken words. Also saved as a .srt subtitle file on export for YouTube captions.' },
];

// Other weights (the default style's 800, some templates' 600) stay until one of these is chosen.
const weights: readonly SegmentedOption<number>[] = [
  { id: 300, label: 'Light', tip: 'Thin letters' },
  { id: 400, label: 'Regular', tip: 'Normal letters' },
  { id: 700, label: 'Bold', tip: 'Thick letters' },
  { id: 900, label: 'Heavy', tip: 'Extra thick letters' },
];

const alignments: readonly SegmentedOption<TextAlign>[] = [
  { id: 'left', label: 'Left', tip: 'Align left' },
  { id: 'center', label: 'Centre', tip: 'Align centre' },
  { id: 'right', label: 'Right', tip: 'Align right' },
];

const animations = catalogueOptions(titleAnimations);

const fontStack = cssString;

export function TitlePanel({ title }: TitlePanelProps) {
  const item = useFieldWriters<TextItem>((merge) => withText(title.id, merge));
  const style = useFieldWriters<TextStyle>((merge) =>
    withText(title.id, (text) => {
      const next = merge(text.style);
      return next === text.style ? text : { ...text, style: next };
    }),
  );
  const typing = useTypingVisit();
  const s = title.style;

  return (
    <>
      <Section title="Words">
        <Tooltip title="Your text" body="Type what should appear. Press Enter for a new line.">
          <textarea
            aria-label="Your text"
            rows={3}
            className="w-full resize-y rounded-md border border-ink-600 bg-ink-900 px-2 py-1.5 text-sm text-slate-100"
            value={title.text}
            onFocus={typing.begin}
            onBlur={typing.begin}
            onChange={(event) => {
              const text = event.target.value;
              typing.write(withText(title.id, (t) => (t.text === text ? t : { ...t, text })));
            }}
          />
        </Tooltip>
        <Segmented value={title.role} options={roles} onChange={(role) => item.commit({ role })} />
      </Section>

      <Section title="Lettering">
        <Tooltip title="Font" body="The typeface. Every font installed on this computer's standard set is available.">
          <select
            aria-label="Font"
            className="w-full rounded-md border border-ink-600 bg-ink-900 px-2 py-1.5 text-[13px] text-slate-100"
            style={{ fontFamily: fontStack(s.font) }}
            value={s.font}
            onChange={(event) => style.commit({ font: event.target.value as FontFamily })}
          >
            {fontFamilies.map((font) => (
              <option key={font} value={font} style={{ fontFamily: fontStack(font) }}>
                {font}
              </option>
            ))}
          </select>
        </Tooltip>
        <Slider
          label="Size"
          tip="Height of the letters relative to the picture."
          value={s.size}
          {...sliderRange(styleFields.size)}
          step={0.005}
          fmt={formatPercent}
          onStart={style.start}
          onChange={(size) => style.live({ size })}
        />
        <Segmented value={s.weight} options={weights} onChange={(weight) => style.commit({ weight })} />
        <div className="flex gap-4">
          <Checkbox label="Italic" tip="Slanted letters." checked={s.italic} onChange={(italic) => style.commit({ italic })} />
          <Checkbox
            label="CAPITALS"
            tip="Shows everything in capital letters."
            checked={s.uppercase}
            onChange={(uppercase) => style.commit({ uppercase })}
          />
        </div>
        <Slider
          label="Letter spacing"
          tip="Space between letters. Wide spacing looks cinematic."
          value={s.spacing}
          {...sliderRange(styleFields.spacing)}
          step={0.01}
          onStart={style.start}
          onChange={(spacing) => style.live({ spacing })}
        />
        <ColourField label="Text colour" tip="Colour of the letters." value={s.color} onStart={style.start} onChange={(color) => style.live({ color })} />
        <Checkbox
          label="Soft shadow"
          tip="A shadow behind the letters so they stay readable on busy pictures."
          checked={s.shadow}
          onChange={(shadow) => style.commit({ shadow })}
        />
        <Checkbox
          label="Outline"
          tip="A line around each letter: very readable on any background."
          checked={s.outline !== null}
          onChange={(on) => style.commit({ outline: on ? switchedOnColour : null })}
        />
        {s.outline !== null && (
          <ColourField
            label="Outline colour"
            tip="Colour of the line around the letters."
            value={s.outline}
            onStart={style.start}
            onChange={(outline) => style.live({ outline })}
          />
        )}
        <Checkbox
          label="Background box"
          tip="A coloured panel behind the text, like TV captions."
          checked={s.box !== null}
          onChange={(on) => style.commit({ box: on ? switchedOnColour : null })}
        />
        {s.box !== null && (
          <>
            <ColourField label="Box colour" tip="Colour of the panel behind the text." value={s.box} onStart={style.start} onChange={(box) => style.live({ box })} />
            <Slider
              label="Box strength"
              tip="How solid the panel is."
              value={s.boxOpacity}
              {...sliderRange(styleFields.boxOpacity)}
              step={0.01}
              fmt={formatPercent}
              onStart={style.start}
              onChange={(boxOpacity) => style.live({ boxOpacity })}
            />
          </>
        )}
      </Section>

      <Section title="Position">
        <div className="flex items-start gap-3">
          <div className="grid shrink-0 grid-cols-3 gap-1" data-testid="title-grid">
            {gridPlaces.map((place) => {
              const here = isAtPlace(s, place);
              return (
                <Tooltip
                  key={`${place.x},${place.y}`}
                  title="Place here"
                  body="Snaps the text to this part of the picture. You can also drag it directly on the preview."
                >
                  <button
                    type="button"
                    aria-label="Place here"
                    aria-pressed={here}
                    className={`h-6 w-9 rounded ${here ? 'bg-accent' : 'bg-ink-700 hover:bg-ink-600'}`}
                    onClick={() => style.commit({ x: place.x, y: place.y, align: place.align })}
                  />
                </Tooltip>
              );
            })}
          </div>
          <p className="text-[11px] text-ink-400">Tip: with the title selected, drag it on the preview to put it exactly where you want.</p>
        </div>
        <Segmented value={s.align} options={alignments} onChange={(align) => style.commit({ align })} />
      </Section>

      <Section title="Animation & timing">
        <Segmented value={s.anim} options={animations} onChange={(anim) => style.commit({ anim })} />
        <NumberField
          label="Starts at (seconds)"
          tip="When the text appears. You can also drag it on the timeline."
          value={title.start}
          min={0}
          max={36000}
          step={0.1}
          onChange={(start) => item.commit({ start })}
        />
        <NumberField
          label="Shows for (seconds)"
          tip="How long the text stays. Allow about 3 seconds per short line."
          value={title.duration}
          min={0.3}
          max={3600}
          step={0.1}
          onChange={(duration) => item.commit({ duration })}
        />
      </Section>
    </>
  );
}
