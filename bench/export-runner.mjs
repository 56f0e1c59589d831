// The export runner's own cost: three presets (YouTube 1080p, WhatsApp 720p, MP3) of a 30 s
// 1920 x 1080 project exported in one run through the real program, as the program runs it:
// photos framed once, the movie in pieces, the sound beside them, then the join. While it runs,
// the machine's process table is read every 20 ms for the export's FFmpeg runs; the time in which
// none of them runs is what the runner itself costs (title pictures, planning, bridge round trips,
// progress events, renaming the finished files). On a shared machine the FFmpeg times move with
// the load (printed); the time outside FFmpeg is the steadier figure.
//   node bench/export-runner.mjs     (after ./scripts/build.sh; starts itself under Xvfb)
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('..', import.meta.url));
const script = fileURLToPath(import.meta.url);

if (!process.env.TESSELON_BENCH_INNER) {
  const run = spawnSync(
    'timeout',
    ['-k', '10', '1200', 'xvfb-run', '-a', '-s', '-screen 0 1600x1000x24', 'dbus-run-session', '--', process.execPath, script],
    {
      stdio: 'inherit',
      env: {
        ...process.env,
        TESSELON_BENCH_INNER: '1',
        NO_AT_BRIDGE: '1',
        GST_PLUGIN_FEATURE_RANK: 'fakeaudiosink:MAX',
        TESSELON_BIN: process.env.TESSELON_BIN ?? path.join(root, 'build/src/app/tesselon'),
      },
    },
  );
  process.exit(run.status ?? 1);
}

const { startApp } = await import('../tests/e2e/harness.mjs');
const { loadIntoPage } = await import('../tests/e2e/web-bundle.mjs');

const ffmpeg = (args) => execFileSync('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-nostdin', '-y', ...args]);

function fixtures(dir) {
  const file = (name) => path.join(dir, name);
  ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=s=1920x1080', '-frames:v', '1', file('a.jpg')]);
  ffmpeg(['-f', 'lavfi', '-i', 'smptehdbars=s=1920x1080', '-frames:v', '1', file('b.jpg')]);
  ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=s=1920x1080:r=30:d=14', '-f', 'lavfi', '-i', 'sine=f=440:d=14',
    '-c:v', 'libx264', '-preset', 'veryfast', '-pix_fmt', 'yuv420p', '-c:a', 'aac', file('clip.mp4')]);
  ffmpeg(['-f', 'lavfi', '-i', 'sine=f=220:d=30', '-c:a', 'aac', file('music.m4a')]);
  return { a: file('a.jpg'), b: file('b.jpg'), clip: file('clip.mp4'), music: file('music.m4a') };
}

// Runs in the page: the whole run, timed, with the moments each job starts and ends its work.
const inPage = `
  const x = window.__TESSELON_EXPORT__;
  const [f, folder] = args;
  const picture = (id, file) => ({ id, path: file, name: id, kind: 'image', duration: 0, width: 1920, height: 1080,
    rotation: 0, fps: 30, hasAudio: false, status: 'ready' });
  const media = [picture('media1', f.a), picture('media2', f.b),
    { id: 'media3', path: f.clip, name: 'clip.mp4', kind: 'video', duration: 14, width: 1920, height: 1080,
      rotation: 0, fps: 30, hasAudio: true, status: 'ready' },
    { id: 'media4', path: f.music, name: 'music.m4a', kind: 'audio', duration: 30, width: 0, height: 0,
      rotation: 0, fps: 0, hasAudio: true, status: 'ready' }];
  const main = [x.newMainClip(media[0], 8), { ...x.newMainClip(media[1], 8), transition: { kind: 'fade', duration: 1 } },
    { ...x.newMainClip(media[2]), transition: { kind: 'wipeleft', duration: 1 } }];
  const texts = [x.newTextItem(0, 'Thirty seconds', {}, 4), { ...x.newTextItem(15, 'Half way', {}, 4), role: 'chapter' }];
  x.loadProject({ ...x.newProject('Bench'), width: 1920, height: 1080, media, main, texts,
    audio: [{ ...x.newAudioItem(media[3], 0, 'music'), duration: 30 }] });
  const job = (id, ext) => ({ settings: { ...x.findPreset(id) }, label: id, file: x.joinPath(folder, 'Bench ' + id + '.' + ext),
    state: 'waiting', progress: 0, speed: '' });
  const info = await x.toolsInfo();
  const jobs = [job('yt-1080', 'mp4'), job('whatsapp', 'mp4'), job('mp3', 'mp3')];
  const marks = jobs.map(() => ({}));
  let last = [];
  const started = performance.now();
  await x.runExports({ jobs, folder, uploadKit: false, onJobs: (list) => {
    const now = performance.now();
    list.forEach((j, i) => {
      if (j.state === 'rendering' && marks[i].start === undefined) marks[i].start = now;
      if (j.encoder !== undefined && marks[i].ffmpeg === undefined) marks[i].ffmpeg = now;
      if (j.state === 'done' && marks[i].done === undefined) marks[i].done = now;
    });
    last = list;
  } }).done;
  const total = (performance.now() - started) / 1000;
  return { total, info, project: x.getState().project, jobs: last,
    inRunner: marks.map((m) => (m.done - m.ffmpeg) / 1000),
    beforeFfmpeg: marks.map((m) => (m.ffmpeg - m.start) / 1000) };`;

/** The ids of running FFmpeg processes whose command line names one of `places`. */
function ffmpegRunsIn(places) {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let argv;
    try {
      argv = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0');
    } catch {
      continue;
    }
    if (path.basename(argv[0]) === 'ffmpeg' && argv.some((arg) => places.some((place) => arg.includes(place)))) found.push(entry);
  }
  return found;
}

/** Samples the process table until stopped: how long at least one of the export's FFmpeg runs ran, and how many ran. */
function watchFfmpeg(places, everyMs = 20) {
  const seen = new Set();
  let busyMs = 0;
  let last = performance.now();
  let running = false;
  const timer = setInterval(() => {
    const now = performance.now();
    if (running) busyMs += now - last;
    last = now;
    const runs = ffmpegRunsIn(places);
    runs.forEach((pid) => seen.add(pid));
    running = runs.length > 0;
  }, everyMs);
  return () => {
    clearInterval(timer);
    return { busySeconds: busyMs / 1000, runs: seen.size };
  };
}

const work = mkdtempSync(path.join(tmpdir(), 'tesselon-bench-export-'));
let app;
try {
  const media = fixtures(work);
  const folder = path.join(work, 'out');
  mkdirSync(folder);
  app = await startApp({ timeoutMs: 1_000_000, scriptTimeoutMs: 1_000_000 });
  await loadIntoPage(app, '../tests/e2e/page/export-harness.ts');
  const stop = watchFfmpeg([work, app.home.root]);
  const result = await app.run(inPage, media, folder);
  const { busySeconds, runs } = stop();
  if (result.jobs.some((j) => j.state !== 'done')) throw new Error(`jobs did not finish: ${JSON.stringify(result.jobs)}`);
  const names = ['yt-1080 (H.264 1080p)', 'whatsapp (H.264 720p)', 'mp3'];
  console.log(`export runner, 30 s 1920x1080 project (2 photos, 1 video with sound, 2 titles, music), load ${loadavg()[0].toFixed(2)}`);
  result.inRunner.forEach((seconds, i) =>
    console.log(`  ${names[i].padEnd(24)} before its first FFmpeg run ${result.beforeFfmpeg[i].toFixed(2)} s   then to done ${seconds.toFixed(2)} s`),
  );
  console.log(`  whole run                ${result.total.toFixed(2)} s, ${runs} FFmpeg runs`);
  console.log(`  some FFmpeg running      ${busySeconds.toFixed(2)} s`);
  console.log(`  no FFmpeg running        ${(result.total - busySeconds).toFixed(2)} s (${(((result.total - busySeconds) / result.total) * 100).toFixed(1)} %): the runner's own time`);
} finally {
  await app?.stop();
  rmSync(work, { recursive: true, force: true });
}
