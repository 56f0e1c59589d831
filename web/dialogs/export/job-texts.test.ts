// From the runs of a job, as the runner sees them, to the words and the figure on its card.
import { describe, expect, it } from 'vitest';
import { jobFigures, roundedSpeed, type RunShare } from '../../export/job-progress';
import { clockText, jobStateText, jobTimeText } from './job-texts';

const run = (phase: RunShare['phase'], weight: number, done: number, running = false): RunShare => ({ phase, weight, done, running });

/** A 60 s movie in three pieces of 20 s beside its sound, with two photos framed first, and the join. */
const pieces = (framed: number, piece: number[], sound = 0, join = 0): RunShare[] => [
  run('sound', 6, sound, sound < 1),
  run('framing', 1, framed >= 1 ? 1 : 0, framed < 1),
  run('framing', 1, framed >= 2 ? 1 : 0, framed === 1),
  ...piece.map((done) => run('encoding', 20, done, done > 0 && done < 1)),
  run('joining', 1.2, join, join > 0 && join < 1),
];

describe('a card from the runs of its job', () => {
  it.each([
    // What the job is doing             runs                                          elapsed made  state text                                       time line
    ['waiting for its files',            [run('preparing', 1, 0, true)],                2,      0,    'Waiting for files to be prepared',                '0:02 elapsed'],
    ['drawing the titles',               [run('titles', 1, 0, true)],                   0.4,    0,    'Drawing the titles · 0%',                         '0:00 elapsed'],
    ['a GIF making its palette',         [run('palette', 180, 0, true), run('encoding', 60, 0)], 100, 0, 'Making the colour palette',                '1:40 elapsed'],
    ['a GIF once the palette is made',   [run('palette', 180, 1), run('encoding', 60, 0.5, true)], 110, 30, 'Encoding · 88% · 0.27x speed',          '1:50 elapsed · about 20 s left'],
    ['a GIF whose first frame is out',   [run('palette', 180, 1), run('encoding', 60, 0.0002, true)], 100, 0.01, 'Encoding · 75%',                  '1:40 elapsed · about 35 s left'],
    ['photos framed before any piece',   pieces(1, [0, 0, 0], 0.1),                     3,      0,    'Framing photos · 2%',                             '0:03 elapsed'],
    ['pieces begin: too soon to guess',  pieces(2, [0.01, 0, 0], 0.2),                  8,      0.2,  'Encoding · 5%',                                   '0:08 elapsed'],
    ['pieces side by side',              pieces(2, [0.5, 0.25, 0], 0.6),                40,     15,   'Encoding · 30% · 0.38x speed',                    '0:40 elapsed · about 2 min left'],
    ['the sound alone at the end',       pieces(2, [1, 1, 1], 0.9),                     100,    60,   'Making the sound · 97% · 0.6x speed',             '1:40 elapsed · about 5 s left'],
    ['the join',                         pieces(2, [1, 1, 1], 1, 0.5),                  130,    60,   'Joining the pieces · 99% · 0.46x speed',          '2:10 elapsed · about 5 s left'],
    ['every run ended, not yet done',    pieces(2, [1, 1, 1], 1, 1),                    131,    60,   'Joining the pieces · 100% · 0.46x speed',         '2:11 elapsed · about 5 s left'],
    ['a speed far below one',            [run('encoding', 60, 0.01, true)],             116.7,  0.6,  'Encoding · 1% · 0.0051x speed',                   '1:56 elapsed'],
    ['a long run',                       [run('encoding', 3600, 0.5, true)],            3723,   1800, 'Encoding · 50% · 0.48x speed',                    '1:02:03 elapsed · about 62 min left'],
  ])('%s', (_what, runs, elapsed, made, state, time) => {
    const job = { state: 'rendering' as const, ...jobFigures(runs, elapsed, made) };
    expect([jobStateText(job), jobTimeText(job)]).toEqual([state, time]);
    expect(job.progress).toBeLessThan(1);
  });

  it('moves whenever a run moves or ends, and never goes back while they advance', () => {
    const steps = [pieces(0, [0, 0, 0]), pieces(1, [0, 0, 0]), pieces(2, [0, 0, 0]), pieces(2, [0.1, 0, 0]),
      pieces(2, [0.1, 0.1, 0], 0.1), pieces(2, [1, 0.5, 0.2], 0.5), pieces(2, [1, 1, 1], 1), pieces(2, [1, 1, 1], 1, 0.5)];
    const figures = steps.map((runs) => jobFigures(runs, 10, 0).progress);
    for (let i = 1; i < figures.length; i++) expect(figures[i]).toBeGreaterThan(figures[i - 1]);
  });

  it('shows other states without a phase or a clock', () => {
    for (const [state, text] of [['waiting', 'Waiting'], ['done', '✓ Ready'], ['cancelled', 'Cancelled'], ['failed', 'Failed']] as const) {
      const job = { state, progress: 0.5, speed: '1.2x', phase: 'encoding' as const, elapsed: 30 };
      expect([jobStateText(job), jobTimeText(job)]).toEqual([text, '']);
    }
  });
});

describe('speeds and clocks', () => {
  it.each([
    ['0.00514x', '0.0051x'],
    ['2.318x', '2.3x'],
    [' 1.2x', '1.2x'],
    ['12.4x', '12x'],
    ['1.35x', '1.4x'],
    ['143x', '140x'],
    ['N/A', 'N/A'],
    ['', ''],
  ])('speed %j reads %j', (text, shown) => expect(roundedSpeed(text)).toBe(shown));

  it.each([
    [0, '0:00'], [59.9, '0:59'], [61, '1:01'], [725, '12:05'], [3723, '1:02:03'],
  ])('%d s reads %s', (seconds, text) => expect(clockText(seconds)).toBe(text));
});
