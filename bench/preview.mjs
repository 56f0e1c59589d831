#!/usr/bin/env node
// Benchmark: frames per second the preview really delivers while playing a 1080p 30 fps project
// in the program's own web view (WebKitGTK under Xvfb), against the project's rate, with the
// late frames (slots of the movie's 30 fps that got no new picture while the clock ran: extra
// draws elsewhere do not make up for them), the longest gap between two drawn frames and every
// gap over 100 ms, the longest the page's thread was held while playing
// (blocked), the engine's main-thread time per drawn frame (draw ms)
// and per animation frame (frame ms: syncing the elements and drawing), the animation frames the
// engine got per second, the share of the time its frames took (busy), the playhead's drift from
// the wall clock over the run, the delay from pressing play to the clock running (it waits for
// the media to start) and the videos' seeks while playing (a video parked at the playhead starts
// without one; any are re-seeks after a drift or a start elsewhere); first
// the page's own animation-frame rate with nothing drawn and with a bare canvas repainted on every
// frame, the ceilings any case is held to; and the time the timeline panel takes to render a
// 500-clip project. Each case also prints the pictures that really changed on screen per second
// (an x11grab of part of the preview canvas at 60 fps, counting frames unlike the one before) and
// the page's own frame rate with nothing drawn measured just before it, the ceiling at that moment.
//
//   node bench/preview.mjs [--seconds 10] [--clips 500]
//
// after ./scripts/build.sh. Runs the real `tesselon` (build/src/app/tesselon, TESSELON_BIN
// overrides) through the end-to-end harness in a 1400 x 920 window: under Xvfb a larger window
// caps every repaint near 32 fps with Xvfb itself at full load, which would hide the preview's own
// cost. Videos play from preview copies made with the program's own proxy arguments. Fixtures are
// made once and kept in build/bench-media (BENCH_MEDIA overrides).
import { execFile, spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir } from 'node:fs/promises';
import { loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs, promisify } from 'node:util';
import { importModule, loadIntoPage, webDir } from '../tests/e2e/web-bundle.mjs';
import { runUnderXvfb } from './under-xvfb.mjs';

const run = promisify(execFile);

await runUnderXvfb('1920x1200x24');

const { values: options } = parseArgs({
  options: { seconds: { type: 'string', default: '10' }, clips: { type: 'string', default: '500' } },
});
const seconds = Number(options.seconds);
const root = resolve(webDir, '..');
const mediaDir = process.env.BENCH_MEDIA ?? join(root, 'build', 'bench-media');
const binary = process.env.TESSELON_BIN ?? join(root, 'build', 'src', 'app', 'tesselon');
const ffmpeg = (args) => run('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-nostdin', '-y', ...args], { maxBuffer: 1 << 24 });

/** A 1080p 30 fps H.264/AAC video and its preview copy. */
async function makeVideo(name, source) {
  const file = join(mediaDir, `${name}.mp4`);
  const proxy = join(mediaDir, `${name}_proxy.mp4`);
  if (!existsSync(file)) {
    await ffmpeg(['-f', 'lavfi', '-i', `${source}=d=${seconds + 8}:s=1920x1080:r=30`, '-f', 'lavfi', '-i', `sine=f=330:d=${seconds + 8}`,
      '-c:v', 'libx264', '-preset', 'veryfast', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-shortest', '-movflags', '+faststart', file]);
  }
  if (!existsSync(proxy)) {
    const { proxyArgs } = await importModule('media/prepare-args.ts');
    await ffmpeg(proxyArgs(file, 'libx264', proxy));
  }
  return { file, proxy };
}

/**
 * Counts the pictures that change on screen in a 480 x 270 part of the preview canvas (placed by the
 * page harness at 20, 60 in a window at the screen's corner), grabbed at 60 fps until stopped.
 */
function watchScreen() {
  const grab = spawn('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-nostdin', '-f', 'x11grab', '-framerate', '60',
    '-video_size', '480x270', '-i', `${process.env.DISPLAY}+120,160`, '-f', 'framemd5', '-'], { stdio: ['ignore', 'pipe', 'inherit'] });
  let changes = 0;
  let previous = null;
  let rest = '';
  grab.stdout.on('data', (chunk) => {
    const lines = (rest + chunk).split('\n');
    rest = lines.pop();
    for (const line of lines) {
      if (line.startsWith('#')) continue;
      const hash = line.split(',').pop()?.trim();
      if (hash && previous !== null && hash !== previous) changes++;
      if (hash) previous = hash;
    }
  });
  const ended = new Promise((done) => grab.on('close', done));
  return { stop: async () => (grab.kill('SIGINT'), await ended, changes) };
}

async function makePhoto(name, source) {
  const file = join(mediaDir, `${name}.jpg`);
  if (!existsSync(file)) await ffmpeg(['-f', 'lavfi', '-i', `${source}=s=3000x2000`, '-frames:v', '1', '-q:v', '3', file]);
  return file;
}

await mkdir(mediaDir, { recursive: true });
const [first, second] = await Promise.all([makeVideo('bench-1080p-a', 'testsrc2'), makeVideo('bench-1080p-b', 'smptehdbars')]);
const photos = await Promise.all([makePhoto('bench-photo-a', 'testsrc2'), makePhoto('bench-photo-b', 'mandelbrot')]);

const { startApp } = await import('../tests/e2e/harness.mjs');
const app = await startApp({ binary, timeoutMs: (seconds + 60) * 1000, scriptTimeoutMs: (seconds + 120) * 1000 });
try {
  await app.setWindowRect({ x: 0, y: 0, width: 1400, height: 920 });
  const rect = await app.windowRect();
  // The bundle keeps React's build switch; the production build, as the program ships it.
  await app.run(`window.process = { env: { NODE_ENV: 'production' } };`);
  await loadIntoPage(app, 'preview/testing/page-harness.ts');

  const cases = [
    ['one video', 'video'],
    ['cross-fade of two videos', 'fade'],
    ['photos with motion and a title', 'photos'],
  ];
  console.log(`Preview playback in the program (WebKitGTK ${'under Xvfb'}), window ${rect.width} x ${rect.height}, ` +
    `960 px canvas, 1080p 30 fps project, ${seconds} s per case, load ${loadavg()[0].toFixed(1)}`);
  // The ceilings on this machine at this load: how often the page gets an animation frame with
  // nothing drawn, and with a preview-sized canvas filled anew on every frame (the web view then
  // paints and composites it each time). The preview cannot deliver more than the second.
  const rate = (repaint) => app.run(`return await window.__tesselonPreview.frameRate(args[0], args[1]);`, Math.min(5, seconds), repaint);
  const idle = await rate(false);
  const repainted = await rate(true);
  console.log(`page's own frame rate: ${idle.toFixed(1)} fps with nothing drawn, ${repainted.toFixed(1)} fps ` +
    `with a 960 x 540 canvas filled on every frame (load ${loadavg()[0].toFixed(1)})`);
  console.log('case                              fps  (of 30)  on screen  ceiling  late frames  longest gap (movie time)  blocked  frames/s  draw ms  frame ms  busy  clock drift  start  seeks  load  gaps over 100 ms (movie time)');
  for (const [label, kind] of cases) {
    const ceiling = await rate(false);
    const screen = watchScreen();
    const figures = await app.run(
      `const T = window.__tesselonPreview;
       const [kind, seconds, first, second, photos] = args;
       const video = (id, f) => ({ id, path: f.file, proxy: f.proxy, name: id, kind: 'video', duration: seconds + 8,
         width: 1920, height: 1080, rotation: 0, fps: 30, hasAudio: true, status: 'ready' });
       const photo = (id, path) => ({ id, path, name: id, kind: 'image', duration: 0, width: 3000, height: 2000,
         rotation: 0, fps: 30, hasAudio: false, status: 'ready' });
       const project = { ...T.newProject(), width: 1920, height: 1080, fps: 30 };
       if (kind === 'video') {
         const a = video('a', first);
         project.media = [a];
         project.main = [{ ...T.newMainClip(a), out: seconds + 6 }];
       } else if (kind === 'fade') {
         // The whole run inside one long cross-fade: both videos decode and blend on every frame.
         const a = video('a', first), b = video('b', second);
         project.media = [a, b];
         project.main = [{ ...T.newMainClip(a), out: seconds + 6 },
           { ...T.newMainClip(b), out: seconds + 6, transition: { kind: 'fade', duration: seconds + 2 } }];
       } else {
         const a = photo('p1', photos[0]), b = photo('p2', photos[1]);
         project.media = [a, b];
         project.main = [{ ...T.newMainClip(a), out: seconds / 2 + 1 }, { ...T.newMainClip(b), out: seconds / 2 + 1, transition: { kind: 'fade', duration: 1 } }];
         project.texts = [{ ...T.newTextItem(0, 'Summer by the sea'), duration: seconds + 2 }];
       }
       return await T.play(project, seconds);`,
      kind, seconds, first, second, photos,
    );
    // The parked first picture and the canvas going away are two changes outside the playing time.
    const onScreen = Math.max(0, (await screen.stop()) - 2) / figures.seconds;
    const fps = figures.drawn / figures.seconds;
    console.log(
      `${label.padEnd(32)} ${fps.toFixed(1).padStart(5)}  ${String(30).padStart(7)}  ${onScreen.toFixed(1).padStart(9)}  ${ceiling.toFixed(1).padStart(7)}  ` +
      `${String(figures.late).padStart(11)}  ` +
      `${`${figures.longestGapMs} ms at ${figures.longestGapAt.toFixed(1)} s`.padStart(24)}  ${`${figures.blockedMs} ms`.padStart(7)}  ${figures.ticksPerSecond.toFixed(1).padStart(8)}  ${String(figures.drawMs).padStart(7)}  ` +
      `${String(figures.tickMs).padStart(8)}  ${`${figures.busyPercent}%`.padStart(4)}  ` +
      `${`${figures.clockDriftMs} ms`.padStart(11)}  ${`${figures.startMs} ms`.padStart(7)}  ${String(figures.seeks).padStart(5)}  ${loadavg()[0].toFixed(1).padStart(4)}  ` +
      `${figures.longGaps.length ? figures.longGaps.map((g) => `${g.ms} ms at ${g.at.toFixed(1)} s`).join(', ') : 'none'}`,
    );
  }

  const clips = Number(options.clips);
  const timeline = await app.run(`return window.__tesselonPreview.timeTimeline(args[0]);`, clips);
  console.log(`\nTimeline panel, ${clips} clips and ${Math.floor(clips / 10)} titles, 1400 px wide, in the program:`);
  console.log(`  first render ${timeline.first.toFixed(1)} ms; re-render after an edit ${timeline.edit.toFixed(1)} ms; after a zoom ${timeline.zoom.toFixed(1)} ms (median of 20)`);
} finally {
  await app.stop();
}
