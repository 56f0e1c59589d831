// The report of what opening the current project repaired or left out, to read again after its
// toast has gone.
import { Button, Dialog } from '../ui';

export interface OpenReportDialogProps {
  lines: readonly string[];
  onClose: () => void;
}

export function OpenReportDialog({ lines, onClose }: OpenReportDialogProps) {
  return (
    <Dialog title="What changed when this project was opened" onClose={onClose}>
      <div className="flex flex-col gap-3 p-5 text-[13px] text-slate-200">
        <ul data-testid="open-report" className="flex list-none flex-col gap-1">
          {lines.map((line, i) => (
            <li key={i} className={line.endsWith(':') ? 'mt-1 font-semibold text-slate-100' : i === lines.length - 1 ? 'mt-1' : 'pl-3'}>
              {line}
            </li>
          ))}
        </ul>
        <div className="flex justify-end">
          <Button kind="primary" tip="Close" body="Back to the editor." onClick={onClose}>
            OK
          </Button>
        </div>
      </div>
    </Dialog>
  );
}
