// Large imports on a busy machine: round after round of photos, short videos and sound files
// imported into the real program while an unrelated FFmpeg encode keeps every core busy. The
// program must live through it, through the quiet spell after it (when the web view lets go of
// the script engine it reads posted values in), and answer afterwards.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { ffmpeg, startFfmpeg } from './fixtures.mjs';
import { processesOf, sleep, startApp, until } from './harness.mjs';
import { loadIntoPage } from './web-bundle.mjs';

const ROUNDS = 5;

/** 25 files: 12 photos, 8 short videos (some silent, some portrait) and 5 sound files. */
function makeFixtures(dir) {
  const files = [];
  const out = (name) => {
    files.push(path.join(dir, name));
    return files.at(-1);
  };
  for (let i = 0; i < 12; i++) {
    const size = ['4000x3000', '3000x4000', '1920x1080', '640x480'][i % 4];
    const ext = i % 3 === 2 ? 'png' : 'jpg';
    ffmpeg('-f', 'lavfi', '-i', `testsrc2=s=${size}`, '-vf', `hue=h=${i * 30}`, '-frames:v', '1', out(`photo${i}.${ext}`));
  }
  for (let i = 0; i < 8; i++) {
    const size = i % 2 ? '1280x720' : '720x1280';
    const sound = i % 4 === 3 ? [] : ['-f', 'lavfi', '-i', `sine=f=${300 + 50 * i}:d=2`, '-c:a', 'aac'];
    ffmpeg('-f', 'lavfi', '-i', `testsrc2=s=${size}:r=30:d=2`, ...sound,
      '-c:v', 'libx264', '-preset', 'ultrafast', '-pix_fmt', 'yuv420p', out(`video${i}.mp4`));
  }
  for (const [i, ext] of ['wav', 'mp3', 'm4a', 'ogg', 'flac'].entries()) {
    ffmpeg('-f', 'lavfi', '-i', `sine=f=${500 + 100 * i}:d=4`, out(`sound${i}.${ext}`));
  }
  return files;
}

describe('large imports on a busy machine', () => {
  let app;
  let dir;
  let files;
  let load;

  before(async () => {
    dir = mkdtempSync(path.join(tmpdir(), 'tesselon-stress-'));
    files = makeFixtures(dir);
    // Keeps the machine busy for the whole run; killed in `after`.
    load = startFfmpeg('-f', 'lavfi', '-i', 'testsrc2=s=1920x1080:r=30', '-c:v', 'libx264', '-preset', 'medium', '-f', 'null', '-');
    app = await startApp({ timeoutMs: 120_000, scriptTimeoutMs: 120_000 });
    await loadIntoPage(app, 'media/testing/page-harness.ts');
  });
  after(async () => {
    load?.kill('SIGKILL');
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  test(`${ROUNDS} rounds of 25 mixed files, then a quiet spell, and the program still answers`, async () => {
    const [pid] = processesOf(app.home, 'tesselon');
    assert.ok(pid, 'the program runs');
    const alive = () => {
      try {
        return !readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].startsWith('Z');
      } catch {
        return false;
      }
    };
    // A crash shows as a failed WebDriver call; say so, with the program's last words.
    const during = (what, work) =>
      work.catch((error) => {
        const said = `${what}: the program ${alive() ? 'runs' : 'is gone'}\n${app.log.join('').slice(-3000)}`;
        throw new Error(`${error.message}\n${said}`, { cause: error });
      });
    // A round can take longer than one WebDriver request may wait on a loaded machine, so it runs
    // in the page on its own and is looked at every two seconds.
    const runRound = async (round) => {
      await during(`round ${round}`, app.run(
        `const h = window.__tesselonHarness;
         window.__stressRound = null;
         h.loadProject(h.newProject());
         h.importFiles(args[0])
           .then(async (result) => {
             await h.preparationIdle();
             return { failed: result.failed, statuses: h.getState().project.media.map((m) => m.status) };
           })
           .then((done) => { window.__stressRound = done; }, (e) => { window.__stressRound = { error: String(e) }; });`,
        files,
      ));
      const look = async () => (alive() ? app.exec('return window.__stressRound') : null);
      const done = await until(look, (r) => r !== null || !alive(),
        `round ${round}`, { timeoutMs: 900_000, everyMs: 2000 });
      assert.ok(alive(), `round ${round}: the program is gone\n${app.log.join('').slice(-3000)}`);
      return done;
    };
    for (let round = 1; round <= ROUNDS; round++) {
      const { failed, statuses, error } = await runRound(round);
      assert.equal(error, undefined, `round ${round}`);
      assert.deepEqual(failed, [], `round ${round}`);
      assert.deepEqual(statuses, files.map(() => 'ready'), `round ${round}`);
    }
    // The web view releases the script engine it reads posted values in after ten idle seconds.
    await sleep(13_000);
    const info = await during('after the quiet spell', app.run('return (await window.__tesselonHarness.toolsInfo()).cache'));
    assert.ok(alive());
    assert.ok(info.startsWith(app.home.dataHome), info);
  });
});
