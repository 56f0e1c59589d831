// The "Open-Source Parts" card. It names the FFmpeg this program really runs, as the host found
// it, and says how it is used: a separate program on the system, started for each job, not a part
// built into Tesselon. Its licence therefore is whatever that FFmpeg was built with.
import { useEffect, useState } from 'react';
import { toolsInfo } from '../bridge/commands';
import { inShell } from '../bridge/platform';
import type { ToolsInfo } from '../bridge/shell-api';
import { openExternal } from '../updates/open-external';
import { ffmpegSourceUrl, ffmpegWebDomain } from '../settings';

/** "5.1.8-0+deb12u1" from FFmpeg's first "-version" line; the line itself when it has another form. */
export function ffmpegRelease(versionLine: string): string {
  return /^ffmpeg version (\S+)/.exec(versionLine)?.[1] ?? versionLine.trim();
}

export function openSourceNoticeText(info: Pick<ToolsInfo, 'ffmpeg' | 'version'> | null): string {
  const release = info?.ffmpeg ? ` ${ffmpegRelease(info.version)}` : '';
  // The host names the program by its path, or by its bare name when the search path found it.
  const where = !info?.ffmpeg ? '' : /[/\\]/.test(info.ffmpeg) ? ` at ${info.ffmpeg}` : ' on its search path';
  return (
    `Tesselon exports with FFmpeg${release} (${ffmpegWebDomain}), a separate program that Tesselon finds on ` +
    `this system${where} and starts for each job; FFmpeg is not built into Tesselon. Its licence depends on how ` +
    `that FFmpeg was built and comes with it; its source code is published by the FFmpeg project.`
  );
}

export function OpenSourceNotice() {
  const [info, setInfo] = useState<ToolsInfo | null>(null);
  useEffect(() => {
    let live = true;
    if (inShell) {
      void toolsInfo()
        .then((found) => live && setInfo(found))
        .catch(() => undefined);
    }
    return () => {
      live = false;
    };
  }, []);
  return (
    <section className="rounded-lg border border-ink-600 bg-ink-800 p-5">
      <h3 className="font-semibold text-slate-100">Open-Source Parts</h3>
      <p className="text-sm leading-relaxed text-slate-400">{openSourceNoticeText(info)}</p>
      <button
        type="button"
        onClick={() => void openExternal(ffmpegSourceUrl)}
        className="mt-3 rounded-md border border-ink-500 px-3 py-1.5 text-[13px] text-slate-200 hover:border-accent"
      >
        FFmpeg Source Code
      </button>
    </section>
  );
}
