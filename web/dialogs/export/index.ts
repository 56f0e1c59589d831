// The export dialog the root shows by its dialog state.
export { ExportDialog, type ExportDialogProps } from './ExportDialog';
export { safeFileName, exportFileName } from '../../export/file-names';
export { encoderWords } from './encoder-words';
export { platformContainers } from './preset-choice';
export { estimatedSizeMB, formatSize } from './summary';
