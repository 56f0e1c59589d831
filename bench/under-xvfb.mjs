// The program needs a display: without one, a benchmark runs itself again under Xvfb with a
// private session bus, and this process ends with its exit code.
import { spawn } from 'node:child_process';

export async function runUnderXvfb(screen = '1600x1000x24') {
  if (process.env.DISPLAY) return;
  const child = spawn('xvfb-run', ['-a', '-s', `-screen 0 ${screen}`, 'dbus-run-session', '--',
    process.execPath, ...process.argv.slice(1)], {
    stdio: 'inherit',
    env: { ...process.env, NO_AT_BRIDGE: '1', GST_PLUGIN_FEATURE_RANK: 'fakeaudiosink:MAX' },
  });
  child.on('exit', (code) => process.exit(code ?? 1));
  await new Promise(() => {});
}
