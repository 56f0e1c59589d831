// The run, job by job: what is being done, progress, speed and time, where each file went, and what went wrong.
import type { ExportJob } from '../../export/export-job';
import { isAudioOnlyCodec } from '../../export/codecs';
import { baseName } from '../../bridge/paths';
import { Button, Tooltip, iosDeviceWord } from '../../ui';
import { jobFileLine, jobStateText, jobTimeText, unmeasuredPhases } from './job-texts';
import type { DialogPlatform } from './preset-choice';

export interface ProgressViewProps {
  jobs: readonly ExportJob[];
  running: boolean;
  alsoPhotos: boolean;
  platform: DialogPlatform;
  macIPadApp: boolean;
  onReveal: (file: string) => void;
  onCancel: () => void;
  onBack: () => void;
  onDone: () => void;
}

const stateColour = (state: ExportJob['state']) => (state === 'done' ? 'text-green-400' : state === 'failed' ? 'text-bad' : 'text-slate-400');

function JobCard({ job, platform, onReveal }: { job: ExportJob; platform: DialogPlatform; onReveal: (file: string) => void }) {
  const unfinished = job.state === 'failed' || job.state === 'cancelled';
  // While a run reports nothing the bar pulses, so it does not read as stuck.
  const unmeasured = job.state === 'rendering' && job.phase !== undefined && unmeasuredPhases.includes(job.phase);
  const time = jobTimeText(job);
  return (
    <div className="flex flex-col gap-1.5 rounded-lg border border-ink-700 bg-ink-900 p-3" data-job-state={job.state} data-testid="job-card">
      <div className="flex items-baseline justify-between gap-3 text-[13px]">
        <b className="truncate text-slate-100">{job.label}</b>
        <span className={`shrink-0 text-xs ${stateColour(job.state)}`} data-testid="job-state">
          {jobStateText(job)}
        </span>
      </div>
      <div className="h-1.5 overflow-hidden rounded-full bg-ink-700">
        <div
          className={`h-full rounded-full transition-[width] duration-300 ${job.state === 'failed' ? 'bg-bad' : 'bg-accent'} ${unmeasured ? 'animate-pulse' : ''}`}
          style={{ width: unmeasured ? '100%' : `${job.progress * 100}%`, opacity: unmeasured ? 0.35 : undefined }}
        />
      </div>
      {time && (
        <div className="text-[11px] tabular-nums text-slate-400" data-testid="job-time">
          {time}
        </div>
      )}
      <div className="truncate text-[11px] text-slate-400" title={job.file}>
        {jobFileLine(job, platform)}
      </div>
      {/* The runner writes under a temporary name and gives up the final one on failure or cancel. */}
      {unfinished && <div className="text-[11px] text-slate-400">Nothing was saved under this name; a file already there is unchanged.</div>}
      {job.error && (
        <pre className="max-h-28 overflow-auto whitespace-pre-wrap rounded bg-ink-950 p-2 font-mono text-[11px] text-bad">{job.error}</pre>
      )}
      {job.state === 'done' && platform === 'desktop' && (
        <Tooltip title="Show in folder" body="Opens the file manager with this file selected.">
          <button type="button" className="self-start text-xs text-second underline hover:text-slate-100" onClick={() => onReveal(job.file)}>
            Show in folder
          </button>
        </Tooltip>
      )}
    </div>
  );
}

function WhereItWent({ platform, macIPadApp, alsoPhotos }: Pick<ProgressViewProps, 'platform' | 'macIPadApp' | 'alsoPhotos'>) {
  if (platform === 'android') {
    return (
      <p>
        Your movie is in your gallery and in the <b>Files</b> app, in <b>Movies</b> › <b>Tesselon</b>.
      </p>
    );
  }
  if (platform !== 'ios') return null;
  if (macIPadApp) {
    return (
      <p>
        Your movie is in Tesselon's own folder on this Mac
        {alsoPhotos ? (
          <>
            , and in <b>Photos</b>
          </>
        ) : (
          <>
            . Tick <b>Also add to Photos</b> next time to find it in Photos
          </>
        )}
        .
      </p>
    );
  }
  return (
    <p>
      Your movie is in the <b>Files</b> app › <b>On My {iosDeviceWord()}</b> › <b>Tesselon</b>
      {alsoPhotos && (
        <>
          , and in <b>Photos</b>
        </>
      )}
      .
    </p>
  );
}

/** The upload kit's files the runner wrote, by name, beside the finished exports they go with. */
function KitLine({ jobs, platform }: { jobs: readonly ExportJob[]; platform: DialogPlatform }) {
  const done = jobs.filter((job) => job.state === 'done');
  const files = [...new Set(done.flatMap((job) => job.kitFiles ?? []))];
  if (files.length === 0) return null;
  const what = done.every((job) => isAudioOnlyCodec(job.settings.codec)) ? 'sound file' : 'video';
  return (
    <p data-testid="export-kit">
      {platform === 'android' ? (
        <>
          Also saved, in <b>Pictures</b> › Tesselon and <b>Download</b> › Tesselon
        </>
      ) : (
        `Also saved next to the ${what}`
      )}
      :{' '}
      {files.map((file, i) => (
        <span key={file}>
          {i > 0 && ', '}
          <b>{baseName(file)}</b>
        </span>
      ))}
      . Upload them together with the {what}.
    </p>
  );
}

export function ProgressView(props: ProgressViewProps) {
  const { jobs, running, platform, onReveal } = props;
  const anyDone = !running && jobs.some((job) => job.state === 'done');
  return (
    <div className="flex flex-col gap-3 p-4" data-testid="export-progress">
      {jobs.map((job, index) => (
        <JobCard key={index} job={job} platform={platform} onReveal={onReveal} />
      ))}
      {anyDone && (
        <div className="flex flex-col gap-1 text-xs leading-relaxed text-slate-300" data-testid="export-outcome">
          <WhereItWent platform={platform} macIPadApp={props.macIPadApp} alsoPhotos={props.alsoPhotos} />
          <KitLine jobs={jobs} platform={platform} />
        </div>
      )}
      <div className="flex justify-end gap-2">
        {running ? (
          <Button key="cancel" kind="danger" tip="Stop exporting" body="Stops now. Files already finished are kept." onClick={props.onCancel}>
            Cancel
          </Button>
        ) : (
          <>
            <Button key="back" tip="Export something else" onClick={props.onBack}>
              Back
            </Button>
            <Button key="done" kind="primary" tip="Close" onClick={props.onDone}>
              Done
            </Button>
          </>
        )}
      </div>
    </div>
  );
}
