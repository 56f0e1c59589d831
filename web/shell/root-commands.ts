/** The five commands the root hands to either layout. */
export interface RootCommands {
  onNew: () => void;
  onOpen: () => void;
  onSave: () => void;
  onHelp: () => void;
  onExport: () => void;
}
