// The benchmark project of the export benchmarks: a slide show of 12-megapixel photos of
// different kinds with motion, transitions and music, built with the export tests' own project
// helpers (TypeScript, bundled here into a throw-away module).
import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const webDir = fileURLToPath(new URL('../web/', import.meta.url));

/** Bundles the named modules of web/ with the toolchain's own bundler and imports them. */
export async function loadWebModules(work, modules) {
  const require = createRequire(join(webDir, 'package.json'));
  const { build } = await import(pathToFileURL(require.resolve('rolldown')).href);
  const entry = join(work, 'entry.ts');
  writeFileSync(entry, modules.map((m) => `export * from ${JSON.stringify(join(webDir, m))};`).join('\n'));
  await build({ input: entry, output: { file: join(work, 'web-modules.mjs'), format: 'esm' }, logLevel: 'silent' });
  return import(pathToFileURL(join(work, 'web-modules.mjs')).href);
}

export const quiet = ['-hide_banner', '-y', '-nostats', '-loglevel', 'error'];

/** Runs FFmpeg and returns its wall time in seconds. */
export function ffmpeg(args) {
  const started = process.hrtime.bigint();
  const run = spawnSync('ffmpeg', [...quiet, ...args], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`ffmpeg ${args.join(' ')}\n${run.stderr}`);
  return Number(process.hrtime.bigint() - started) / 1e9;
}

// Phone-sized photos (12 MP) of different kinds.
const sources = [
  'testsrc2=s=4032x3024', 'mandelbrot=s=4032x3024', 'gradients=s=3024x4032:nb_colors=5:seed=3',
  'rgbtestsrc=s=4032x3024', 'smptehdbars=s=4032x2268', 'cellauto=s=4032x3024:rule=110',
];

/** Writes the photos and `seconds` of music into `work`. */
export function slideShowFiles(work, seconds = 30) {
  const photos = sources.map((source, i) => {
    const path = join(work, `photo${i}.jpg`);
    ffmpeg(['-f', 'lavfi', '-i', source, '-frames:v', '1', '-q:v', '3', path]);
    return { path, size: source.match(/s=(\d+)x(\d+)/).slice(1).map(Number) };
  });
  const music = join(work, 'music.m4a');
  ffmpeg(['-f', 'lavfi', '-i', `sine=f=220:d=${seconds}`, '-f', 'lavfi', '-i', `sine=f=330:d=${seconds}`,
    '-filter_complex', 'amix=inputs=2', '-c:a', 'aac', music]);
  return { photos, music };
}

/**
 * The slide show as a project, `x` being the bundled 'export/test-projects'. At 30 s: eight clips
 * with 0.8 s transitions (8 x 4.45 - 7 x 0.8). A shorter movie keeps clips of about the same
 * length, so about as much changes each second, with fewer of them.
 */
export function slideShow(x, files, seconds = 30) {
  const transition = 0.8;
  const count = Math.max(1, Math.round((seconds - transition) / (4.45 - transition)));
  const length = (seconds + transition * (count - 1)) / count;
  const media = files.photos.map((p, i) => x.media(`p${i}`, 'image', { path: p.path, width: p.size[0], height: p.size[1] }));
  const music = x.media('music', 'audio', { path: files.music, duration: seconds });
  const motions = ['zoom-in', 'pan-left', 'zoom-out', 'pan-right', 'pan-up', 'zoom-in', 'pan-down', 'zoom-out'];
  const kinds = ['fade', 'slideleft', 'circleopen', 'fadeblack', 'wipeup', 'radial', 'zoomin'];
  const main = Array.from({ length: count }, (_, i) => {
    const clip = x.clip(media[i % media.length], { id: `m${i}`, out: length });
    return { ...clip, visual: { ...clip.visual, motion: motions[i % motions.length] },
      transition: i ? { kind: kinds[(i - 1) % kinds.length], duration: transition } : null };
  });
  const audio = [{ id: 'a1', mediaId: 'music', track: 'music', start: 0, in: 0, duration: seconds, volume: 0.7, fadeIn: 1, fadeOut: 2, loop: false }];
  return x.movie({ name: 'Benchmark', width: 3840, height: 2160, media: [...media, music], main, audio });
}
