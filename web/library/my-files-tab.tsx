// The user's own files: the add button(s), the tiles, and adding everything unused at once.
import { Button } from '../ui';
import { isMobile } from '../bridge/platform';
import { addFiles } from '../media/add-files';
import { useCommands, useEditorStore, useStore } from '../ui/use-store';
import { MediaTile } from './media-tile';
import { unusedVisualMedia } from './unused-media';

function AddButtons() {
  const store = useEditorStore();
  if (isMobile) {
    return (
      <div className="grid grid-cols-2 gap-2">
        <Button kind="primary" className="py-2.5" tip="Add photos and videos" body="Choose from your photo library." onClick={() => void addFiles(store, { kind: 'visual' })}>
          ＋ Photos &amp; videos
        </Button>
        <Button
          className="py-2.5"
          tip="Add music and sound"
          body="Choose songs, voice recordings or sound effects from the Files app."
          onClick={() => void addFiles(store, { kind: 'audio' })}
        >
          ＋ Music &amp; sound
        </Button>
      </div>
    );
  }
  return (
    <Button
      kind="primary"
      className="w-full"
      tip="Add photos, videos and music"
      body="Choose files from this computer, a camera card or a phone folder. You can also drag files straight from Explorer onto this window."
      keys="Ctrl+I"
      onClick={() => void addFiles(store)}
    >
      ＋ Add photos, videos, music
    </Button>
  );
}

function EmptyBox() {
  return (
    <div className="rounded-lg border border-dashed border-ink-500 p-5 text-center text-[12px] leading-relaxed text-ink-400">
      {isMobile ? 'Your photos and videos appear here.' : 'Drop files here from Explorer.'}
      <br />
      Videos from any camera or phone work, in any direction: sideways recordings are turned upright automatically.
      <div className="mt-3 text-slate-300">
        Nothing to hand? Open <b>Backdrops</b> and <b>Music</b> above and build a movie from templates.
      </div>
    </div>
  );
}

export function MyFilesTab() {
  const media = useStore((s) => s.project.media);
  const store = useEditorStore();
  const { addMediaToTrack } = useCommands();

  const addAllUnused = () => {
    // Each its own undoable edit, in library order, from the project as it is at the click.
    for (const m of unusedVisualMedia(store.getState().project)) addMediaToTrack(m);
  };

  return (
    <div className="flex flex-col gap-3 p-3">
      <AddButtons />
      {media.length === 0 ? (
        <EmptyBox />
      ) : (
        <>
          <div className="grid grid-cols-2 gap-2">
            {media.map((m) => (
              <MediaTile key={m.id} m={m} />
            ))}
          </div>
          <Button
            className="w-full"
            tip="Add everything to the movie"
            body="Puts every photo and video that is not yet used onto the timeline, in this order."
            onClick={addAllUnused}
          >
            Add all unused to the movie
          </Button>
        </>
      )}
    </div>
  );
}
