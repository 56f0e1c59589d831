// Where the files go, the upload kit, and the button that starts.
import { Button, Checkbox, iosDeviceWord } from '../../ui';
import type { DialogPlatform } from './preset-choice';

export interface ExportFooterProps {
  platform: DialogPlatform;
  macIPadApp: boolean;
  folder: string;
  folderPending: boolean;
  uploadKit: boolean;
  alsoPhotos: boolean;
  tickedCount: number;
  movieEmpty: boolean;
  starting: boolean;
  onChooseFolder: () => void;
  onUploadKit: (on: boolean) => void;
  onAlsoPhotos: (on: boolean) => void;
  onStart: () => void;
}

/** "⬇ Export movie" for one file, "⬇ Export 3 files" for more. */
export function exportButtonText(tickedCount: number): string {
  return tickedCount > 1 ? `⬇ Export ${tickedCount} files` : '⬇ Export movie';
}

function PhotosTick({ on, onChange }: { on: boolean; onChange: (on: boolean) => void }) {
  return <Checkbox label="Also add to Photos" tip="Puts each finished video in your photo library too, ready to share." checked={on} onChange={onChange} />;
}

function WhereSaved(props: ExportFooterProps) {
  if (props.platform === 'android') {
    return (
      <span className="text-xs text-slate-300">
        Saved in your gallery and the <b>Files</b> app: Movies › Tesselon
      </span>
    );
  }
  if (props.platform === 'ios') {
    return (
      <div className="flex flex-col gap-1 text-xs text-slate-300">
        {props.macIPadApp ? (
          <span>
            Saved in Tesselon's folder on this Mac: tick <b>Also add to Photos</b> to find it easily
          </span>
        ) : (
          <span>
            Saved in the <b>Files</b> app › On My {iosDeviceWord()} › Tesselon
          </span>
        )}
        <PhotosTick on={props.alsoPhotos} onChange={props.onAlsoPhotos} />
      </div>
    );
  }
  return (
    <Button tip="Save into" body="The folder where your finished files go." onClick={props.onChooseFolder} className="max-w-[420px] truncate">
      📂 {props.folder || (props.folderPending ? 'Finding your Videos folder…' : 'Choose a folder…')}
    </Button>
  );
}

export function ExportFooter(props: ExportFooterProps) {
  const { tickedCount, movieEmpty } = props;
  return (
    <div className="border-t border-ink-700 px-4 py-3">
      <div className="flex flex-wrap items-center justify-between gap-3" data-testid="export-footer">
        <WhereSaved {...props} />
        <div className="flex flex-wrap items-center gap-4">
          <Checkbox
            label="Upload kit"
            tip="Also saves a thumbnail picture, a description text with chapter times, and subtitles (.srt) to upload with your video."
            checked={props.uploadKit}
            onChange={props.onUploadKit}
          />
          <Button
            kind="primary"
            tip="Start exporting"
            body="Renders each ticked file at full quality. You can keep the window open and watch progress."
            disabled={movieEmpty || tickedCount === 0 || props.starting}
            onClick={props.onStart}
          >
            {exportButtonText(tickedCount)}
          </Button>
        </div>
      </div>
      {movieEmpty && <p className="mt-2 text-xs text-accent">The timeline is empty. Add something first.</p>}
    </div>
  );
}
