// The shown preset's controls and the summary of what its file will be.
import type { ReactNode } from 'react';
import type { Project } from '../../model/project';
import { findPreset, type ExportSettings } from '../../export/presets';
import { codecHas, findCodec } from '../../export/codecs';
import { Checkbox, Slider, Tooltip, readNumber } from '../../ui';
import type { ToolsInfo } from '../../bridge/shell-api';
import { offeredCodecs, platformContainers, type Capabilities } from './preset-choice';
import { bitrateText, summaryLines, type SummaryLine } from './summary';

export interface PresetSettingsProps {
  presetId: string;
  settings: ExportSettings | undefined;
  project: Project;
  capabilities: Capabilities;
  mobile: boolean;
  onEdit: (patch: Partial<ExportSettings>) => void;
}

const frameRates = [15, 24, 25, 30, 50, 60];
const soundRates = [96, 128, 160, 192, 256, 320, 384];

/** A typed size: whole pixels within the range; empty or unreadable text is 0 (keep the movie's). */
export function readSize(text: string, max: number): number {
  return Math.round(readNumber(text, 0, max) ?? 0);
}

function Field({ title, body, label, children }: { title: string; body: string; label: string; children: ReactNode }) {
  return (
    <Tooltip title={title} body={body}>
      <label className="flex flex-col gap-1 text-xs text-slate-300">
        <span>{label}</span>
        {children}
      </label>
    </Tooltip>
  );
}

const inputClass = 'rounded-md border border-ink-600 bg-ink-900 px-2 py-1 text-[13px] text-slate-100';

const toneClass: Record<SummaryLine['tone'], string> = {
  plain: 'text-slate-300',
  warn: 'text-accent',
  bad: 'text-bad',
};

export function Summary({ settings, project, tools, capabilities }: { settings: ExportSettings; project: Project; tools: ToolsInfo | null; capabilities: Capabilities }) {
  return (
    <div className="flex flex-col gap-1 rounded-lg bg-ink-900 p-3 text-xs leading-relaxed" data-testid="export-summary">
      {summaryLines(settings, project, tools, capabilities.platform).map((line) => (
        <div key={line.text} className={toneClass[line.tone]}>
          {line.text}
        </div>
      ))}
    </div>
  );
}

export function PresetSettings({ presetId, settings, project, capabilities, mobile, onEdit }: PresetSettingsProps) {
  const preset = findPreset(presetId);
  if (!preset) return null;
  if (!settings) {
    return (
      <div className="p-4 text-[13px] leading-relaxed text-slate-300">
        Tick <b className="text-slate-100">{preset.name}</b> on the left to include it.
        <br />
        <br />
        {preset.tip}
      </div>
    );
  }
  const codec = findCodec(settings.codec);
  const video = Boolean(codec?.video);
  const containers = platformContainers(capabilities.platform, codec?.containers ?? [settings.container]);
  return (
    <div className="flex flex-col gap-3 p-4" data-testid="preset-settings">
      <div>
        <h3 className="text-sm font-semibold text-slate-100">{preset.name}</h3>
        <p className="text-xs leading-relaxed text-slate-400">{preset.tip}</p>
      </div>
      <div className="grid grid-cols-2 gap-3">
        {video && (
          <Field title="Width" body="Picture width in pixels. 0 keeps your movie's own size." label="Width">
            <input type="number" name="width" className={inputClass} min={0} max={7680} step={2} value={settings.width}
              onChange={(event) => onEdit({ width: readSize(event.target.value, 7680) })} />
          </Field>
        )}
        {video && (
          <Field title="Height" body="Picture height in pixels. 0 keeps the movie's shape." label="Height">
            <input type="number" name="height" className={inputClass} min={0} max={4320} step={2} value={settings.height}
              onChange={(event) => onEdit({ height: readSize(event.target.value, 4320) })} />
          </Field>
        )}
        {video && (
          <Field title="Frames per second" body="'Same as movie' is right nearly always." label="Frame rate">
            <select name="fps" className={inputClass} value={settings.fps} onChange={(event) => onEdit({ fps: Number(event.target.value) })}>
              <option value={0}>Same as movie ({project.fps})</option>
              {frameRates.map((fps) => (
                <option key={fps} value={fps}>{fps}</option>
              ))}
            </select>
          </Field>
        )}
        <Field
          title="Format"
          body="How the video is compressed. H.264 plays on everything; HEVC and AV1 make smaller files; ProRes is for professional hand-over."
          label="Format"
        >
          <select
            name="codec"
            className={inputClass}
            value={settings.codec}
            onChange={(event) => {
              const chosen = findCodec(event.target.value);
              if (chosen) onEdit({ codec: chosen.id, container: chosen.containers[0] });
            }}
          >
            {offeredCodecs(capabilities, settings.codec).map((c) => (
              <option key={c.id} value={c.id}>{c.name}</option>
            ))}
          </select>
        </Field>
        <Field title="File type" body="The file extension. MP4 is accepted everywhere." label="File type">
          <select name="container" className={inputClass} value={settings.container} onChange={(event) => onEdit({ container: event.target.value })}>
            {containers.map((c) => (
              <option key={c} value={c}>.{c}</option>
            ))}
          </select>
        </Field>
        {codecHas(settings.codec, 'soundChoice') && (
          <Field title="Sound quality" body="192 kbps and above is transparent for most listeners." label="Sound quality">
            <select name="audioKbps" className={inputClass} value={settings.audioKbps} onChange={(event) => onEdit({ audioKbps: Number(event.target.value) })}>
              {soundRates.map((kbps) => (
                <option key={kbps} value={kbps}>{kbps} kbps</option>
              ))}
            </select>
          </Field>
        )}
      </div>
      {codecHas(settings.codec, 'qualityChoice') && (
        <Slider
          label="Picture quality"
          tip="Higher numbers look better and make bigger files. The preset value is what the site recommends."
          value={settings.videoKbps}
          min={0}
          max={120000}
          step={500}
          reset={preset.videoKbps}
          fmt={() => bitrateText(settings, project)}
          onChange={(kbps) => onEdit({ videoKbps: kbps })}
        />
      )}
      {!mobile && codecHas(settings.codec, 'hardware') && (
        <Checkbox
          label="Use the graphics card to export faster"
          tip="Much quicker on most computers. Untick only if an export fails or you want the slower, slightly more efficient software encoder."
          checked={settings.hardware}
          onChange={(hardware) => onEdit({ hardware })}
        />
      )}
      <Summary settings={settings} project={project} tools={capabilities.tools} capabilities={capabilities} />
    </div>
  );
}
