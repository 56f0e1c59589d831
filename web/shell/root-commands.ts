/** The commands the root hands to either layout. */
export interface RootCommands {
  onNew: () => void;
  onOpen: () => void;
  onSave: () => void;
  onHelp: () => void;
  onExport: () => void;
  /** Shows again what opening the project repaired; offered only while there is such a report. */
  onReport: () => void;
}
