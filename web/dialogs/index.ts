// The welcome, help and tour dialogs the root shows by its dialog state, and the maker's brand.
export { WelcomeDialog, type WelcomeDialogProps } from './welcome-dialog';
export { HelpDialog, type HelpDialogProps } from './help-dialog';
export { GuidedTour, type GuidedTourProps } from './guided-tour';
export { AppIcon, MakerButton } from './brand';
export { showAbout } from './about-box';
export { OpenReportDialog, type OpenReportDialogProps } from './open-report-dialog';
