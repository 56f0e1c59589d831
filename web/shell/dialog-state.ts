/** The one dialog the root shows over the editor, or none. */
export type OpenDialog = 'welcome' | 'tour' | 'help' | 'export' | 'open-report' | null;
