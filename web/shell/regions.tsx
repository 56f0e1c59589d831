// The screens the shell lays out, in one place: swapping a screen in is a change of one line.

export { PreviewPanel } from '../preview/PreviewPanel';
export { TimelinePanel } from '../timeline/TimelinePanel';
export { seekTo, togglePlay } from '../preview/playhead';
export { WelcomeDialog, HelpDialog, GuidedTour, OpenReportDialog, AppIcon, MakerButton } from '../dialogs';
export { startUpdateCheck } from '../updates/start-update-check';
export { ExportDialog } from '../dialogs/export';
export { InspectorPanel } from '../inspector';
export { LibraryPanel, type LibraryTab } from '../library/LibraryPanel';


