import { Footer } from './footer';
import { Header } from './header';
import { InspectorPanel, LibraryPanel, PreviewPanel, TimelinePanel } from './regions';
import type { RootCommands } from './root-commands';

const region = 'relative flex min-h-0 min-w-0 flex-col overflow-hidden';

export function WideLayout({ ffmpegVersionText, ...commands }: RootCommands & { ffmpegVersionText: string }) {
  return (
    <>
      <Header {...commands} />
      <div className="flex min-h-0 flex-1">
        <aside data-region="library" className={`${region} w-[340px] shrink-0 border-r border-ink-700`}>
          <LibraryPanel />
        </aside>
        <main className="flex min-w-0 flex-1 flex-col">
          <div data-tour="preview" data-region="preview" className={`${region} flex-1`}>
            <PreviewPanel />
          </div>
          <div data-region="timeline" className={`${region} h-[300px] shrink-0 border-t border-ink-700`}>
            <TimelinePanel />
          </div>
        </main>
        <aside data-region="inspector" className={`${region} w-[320px] shrink-0 border-l border-ink-700`}>
          <InspectorPanel />
        </aside>
      </div>
      <Footer ffmpegVersionText={ffmpegVersionText} />
    </>
  );
}
