import { describe, expect, it } from 'vitest';
import { defaultVisual, newMainClip, type ClipVisual, type MainClip } from '../model/project';
import { fakeMedia } from '../model/test-fixtures';
import { clipVideoChain, type ClipChainRequest } from './clip-chain';

const picture = fakeMedia('image');
const video = fakeMedia('video', 10);

function chain(patch: Partial<ClipChainRequest> & { visual?: Partial<ClipVisual>; speed?: number }): string[] {
  const media = patch.media ?? picture;
  const base: MainClip = { ...newMainClip(media), speed: patch.speed ?? 1 };
  const clip = { ...base, visual: { ...defaultVisual(), ...patch.visual } };
  const request: ClipChainRequest = {
    input: '0:v', output: 'v0', clip, media, length: 4, width: 1920, height: 1080, fps: 30,
    background: '#000000', prefix: 'c0', ...patch,
  };
  return clipVideoChain({ ...request, clip }).split(';');
}

/** The filters of the first chain between its input label and the fit. */
const before = (chains: string[], fit: RegExp) => chains[0].replace(/^\[[^\]]+\]/, '').split(fit)[0];

const finish = 'setsar=1,scale=out_range=tv:out_color_matrix=bt709,format=yuv420p';
/** A still picture's one frame, converted and then repeated. */
const hold = (frames: number) => `${finish},loop=loop=${frames - 1}:size=1,setpts=N/FRAME_RATE/TB,`;
const timing = (len: string, fps: string) => `tpad=stop_mode=clone:stop_duration=${len},trim=duration=${len},setpts=PTS-STARTPTS,fps=${fps}`;
const tail = (len: string, fps: string) => `${timing(len, fps)},${finish}`;
/** The window a motion shows, as the motion filter's corners: top left, then bottom right. */
const corners = (filter: string) => ['x0', 'y0', 'x3', 'y3'].map((k) => new RegExp(`${k}='([^']*)'`).exec(filter)![1]);

describe('clipVideoChain', () => {
  it('writes a new picture clip of a 1920 x 1080, 30 fps export as five chains', () => {
    expect(chain({ visual: { motion: 'zoom-in' } })).toEqual([
      '[0:v]setpts=PTS-STARTPTS,split=2[c0b0][c0f0]',
      '[c0b0]scale=240:136:force_original_aspect_ratio=increase,crop=240:136,avgblur=sizeX=5,avgblur=sizeX=5,scale,format=gbrp,' +
        'colorchannelmixer=rr=0.75:gg=0.75:bb=0.75,format=yuv420p,scale=1920:1080[c0b1]',
      '[c0f0]scale=1920:1080:force_original_aspect_ratio=decrease,scale=trunc(iw/2)*2:trunc(ih/2)*2,format=yuv420p[c0f1]',
      '[c0b1][c0f1]overlay=(W-w)/2:(H-h)/2[c0f]',
      (`[c0f]${hold(120)}perspective=` +
        "x0='(W-W/<z>)/2':y0='(H-H/<z>)/2':x1='(W-W/<z>)/2+W/<z>':y1='(H-H/<z>)/2':" +
        "x2='(W-W/<z>)/2':y2='(H-H/<z>)/2+H/<z>':x3='(W-W/<z>)/2+W/<z>':y3='(H-H/<z>)/2+H/<z>':" +
        `interpolation=linear:eval=frame,${timing('4', '30')}[v0]`).replaceAll('<z>', '(1+0.12*min(1,(on-1)/120))'),
    ]);
  });

  it('repeats only still pictures: a video runs at its own frames', () => {
    expect(chain({ media: video, visual: { fit: 'stretch' } })).toEqual([
      '[0:v]setpts=(PTS-0/TB)/1+0.0177/TB,fps=fps=30:start_time=0:round=down,scale=1920:1080[c0f]',
      `[c0f]${tail('4', '30')}[v0]`,
    ]);
  });

  it('blurs a 480 x 270 copy with radius 10 at 3840 x 2160', () => {
    expect(chain({ width: 3840, height: 2160 })[1]).toMatch(/^\[c0b0\]scale=480:270:.*crop=480:270,avgblur=sizeX=10,/);
  });

  it.each([
    ['fill', '[0:v]setpts=PTS-STARTPTS,scale=1920:1080:force_original_aspect_ratio=increase,crop=1920:1080[c0f]'],
    ['fit', '[0:v]setpts=PTS-STARTPTS,scale=1920:1080:force_original_aspect_ratio=decrease,' +
      'pad=1920:1080:(ow-iw)/2:(oh-ih)/2:color=0x102030[c0f]'],
    ['stretch', '[0:v]setpts=PTS-STARTPTS,scale=1920:1080[c0f]'],
  ] as const)('fit %s is one chain before the tail', (fit, first) => {
    expect(chain({ visual: { fit }, background: '#102030' })).toEqual([first, `[c0f]${hold(120)}${timing('4', '30')}[v0]`]);
  });

  it.each([
    ['a video at speed 2 divides its time base', { media: video, speed: 2 }, 'setpts=(PTS-0/TB)/2+0.026/TB,fps=fps=30:start_time=0:round=down'],
    ['shake removal on a video', { media: video, visual: { stabilize: true } }, 'setpts=(PTS-0/TB)/1+0.0177/TB,fps=fps=30:start_time=0:round=down,deshake'],
    ['shake removal on a picture adds nothing', { visual: { stabilize: true } }, 'setpts=PTS-STARTPTS'],
    ['quarter turn and mirrors', { visual: { rotate: 90, flipH: true, flipV: true } },
      'setpts=PTS-STARTPTS,transpose=1,hflip,vflip'],
    ['half turn', { visual: { rotate: 180 } }, 'setpts=PTS-STARTPTS,hflip,vflip'],
    ['a zoom of exactly 1.001 crops nothing', { visual: { zoom: 1.001, panX: 1 } }, 'setpts=PTS-STARTPTS'],
    ['zoom 1.5 at the left and bottom edges', { visual: { zoom: 1.5, panX: -1, panY: 1 } },
      'setpts=PTS-STARTPTS,crop=trunc(iw/1.5/2)*2:trunc(ih/1.5/2)*2:(iw-ow)*0:(ih-oh)*1'],
    ['straightened by 3 degrees', { media: video, visual: { straighten: 3 } },
      'setpts=(PTS-0/TB)/1+0.0177/TB,fps=fps=30:start_time=0:round=down,rotate=0.0524:ow=iw:oh=ih:c=black,crop=trunc(iw/1.0917/2)*2:trunc(ih/1.0917/2)*2'],
    ['straightened and turned: the same factor', { media: video, visual: { straighten: -3, rotate: 270 } },
      'setpts=(PTS-0/TB)/1+0.0177/TB,fps=fps=30:start_time=0:round=down,transpose=2,rotate=-0.0524:ow=iw:oh=ih:c=black,crop=trunc(iw/1.0917/2)*2:trunc(ih/1.0917/2)*2'],
    ['colour last', { visual: { brightness: 0.1, zoom: 2 } },
      'setpts=PTS-STARTPTS,crop=trunc(iw/2/2)*2:trunc(ih/2/2)*2:(iw-ow)*0.5:(ih-oh)*0.5,format=gbrapf32,' +
        'colorchannelmixer=rr=1.1:rg=0:rb=0:ra=0:gr=0:gg=1.1:gb=0:ga=0:br=0:bg=0:bb=1.1:ba=0,format=gbrp'],
  ] as const)('%s', (_name, patch, filters) => {
    expect(before(chain({ ...patch, visual: { fit: 'stretch', ...('visual' in patch ? patch.visual : {}) } }), /,scale=1920:1080/))
      .toBe(filters);
  });

  // [motion, scale, left, top] of the window over a 4 s clip at 25 fps; q is the progress.
  it.each([
    ['zoom-out', '(1+0.12*(1-q))', '(W-W/z)/2', '(H-H/z)/2'],
    ['pan-left', '1.12', '(W-W/z)*q', '(H-H/z)/2'],
    ['pan-right', '1.12', '(W-W/z)*(1-q)', '(H-H/z)/2'],
    ['pan-up', '1.12', '(W-W/z)/2', '(H-H/z)*q'],
    ['pan-down', '1.12', '(W-W/z)/2', '(H-H/z)*(1-q)'],
  ] as const)('motion %s over a 4 s clip at 25 fps', (motion, z, left, top) => {
    const last = chain({ visual: { motion, fit: 'stretch' }, fps: 25 }).at(-1)!;
    const term = (t: string) => t.replaceAll('z', z).replaceAll('q', 'min(1,(on-1)/100)');
    expect(last.startsWith(`[c0f]${hold(100)}perspective=`)).toBe(true);
    expect(last.endsWith(`:interpolation=linear:eval=frame,${timing('4', '25')}[v0]`)).toBe(true);
    expect(corners(last)).toEqual([term(left), term(top), `${term(left)}+W/${term('z')}`, `${term(top)}+H/${term('z')}`]);
  });

  it('moves a video with its own frames, and converts them after the motion', () => {
    const last = chain({ media: video, visual: { motion: 'pan-left', fit: 'stretch' } }).at(-1)!;
    expect(last).toMatch(/^\[c0f\]perspective=x0='\(W-W\/1\.12\)\*min\(1,\(on-1\)\/120\)'.*:eval=frame,tpad=/);
    expect(last.endsWith(`${tail('4', '30')}[v0]`)).toBe(true);
  });
});
