// A browser-test command, run in Node: the browser builds an export with placeholder paths, and
// this runs it with the real FFmpeg on a generated picture and returns frames of the result, so
// the test can set them beside the compositor's frames drawn in Chromium.
import { readFile, writeFile } from 'node:fs/promises';
import type { BrowserCommand } from 'vitest/node';
import { ffmpeg, makeFixture, rgbFrame, scratchFolder } from './ffmpeg-tools.ts';
import { placeholders, type ExportFramesRequest, type ExportFramesResult } from './export-frames.shared.ts';

// Smooth colour gradients for the looks, and two hard-edged boxes for framing and motion.
const picture =
  'gradients=s=270x480:c0=0xff4020:c1=0x2060ff:c2=0x40e040:c3=0xffe060:nb_colors=4:x0=0:y0=0:x1=270:y1=480:seed=1,' +
  'drawbox=x=40:y=60:w=80:h=120:color=white:t=fill,drawbox=x=150:y=300:w=90:h=90:color=black:t=fill';
// A clear picture with one solid box and one see-through box, as a logo or a cut-out photo.
const clearPicture =
  'color=c=0xff4020:s=120x160,format=rgba,pad=270:480:40:60:color=black@0[solid];' +
  'color=c=0xffe060@0.5:s=120x120,format=rgba[half];[solid][half]overlay=120:280:format=auto[out0]';

export const exportFrames: BrowserCommand<[ExportFramesRequest]> = async (_context, request): Promise<ExportFramesResult> => {
  const folder = await scratchFolder();
  try {
    const paths: Record<string, string> = {
      [placeholders.picture]: folder.path('picture.png'),
      [placeholders.clearPicture]: folder.path('clear.png'),
      [placeholders.graph]: folder.path('graph.txt'),
      [placeholders.out]: folder.path('out.mp4'),
    };
    await makeFixture(paths[placeholders.picture], [picture], ['-frames:v', '1']);
    await makeFixture(paths[placeholders.clearPicture], [clearPicture], ['-frames:v', '1']);
    const args = request.args.map((arg) => {
      const bare = arg.startsWith('file:') ? arg.slice(5) : arg;
      return Object.hasOwn(paths, bare) ? arg.replace(bare, paths[bare]) : arg;
    });
    await writeFile(paths[placeholders.graph], request.graph);
    await ffmpeg(args);
    const frames = [];
    for (const t of request.times) frames.push((await rgbFrame(paths[placeholders.out], t)).toString('base64'));
    const dataUrl = async (path: string) => `data:image/png;base64,${(await readFile(path)).toString('base64')}`;
    return { picture: await dataUrl(paths[placeholders.picture]), clearPicture: await dataUrl(paths[placeholders.clearPicture]), frames };
  } finally {
    await folder.remove();
  }
};

declare module 'vitest/browser' {
  interface BrowserCommands {
    exportFrames: (request: ExportFramesRequest) => Promise<ExportFramesResult>;
  }
}
