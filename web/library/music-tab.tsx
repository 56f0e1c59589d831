// Music: the moods, each with a sample to listen to, a new tune on demand, and a full-length
// track composed onto the Music track.
import { useEffect, useRef, useState } from 'react';
import { moods, type Mood } from '../generate/moods';
import { previewSeconds, stopMusicPreview } from '../generate/music-preview';
import { previewMusic } from '../generated-media/preview-music';
import { addMusic } from '../generated-media/add-music';
import { toast } from '../model/toasts';
import { Button } from '../ui';
import { useEditorStore } from '../ui/use-store';

/** A new tune's seed: a whole number from 1 to 99,999. */
export function newTuneSeed(random: () => number = Math.random): number {
  return 1 + Math.floor(random() * 99_999);
}

const listenBody = 'Plays a short sample.';

interface MoodCardProps {
  mood: Mood;
  seed: number;
  playing: boolean;
  composing: boolean;
  anyComposing: boolean;
  onListen: () => void;
  onNewTune: () => void;
  onUse: () => void;
}

function MoodCard({ mood, seed, playing, composing, anyComposing, onListen, onNewTune, onUse }: MoodCardProps) {
  return (
    <div data-mood={mood.id} className="rounded-lg bg-ink-700 p-2.5">
      <div className="text-[13px] font-semibold text-slate-100">
        {mood.name} <span className="font-normal text-ink-400">#{seed}</span>
      </div>
      <div className="text-[11px] leading-snug text-slate-400">{mood.tip}</div>
      <div className="mt-2 flex gap-1.5">
        <Button kind="ghost" className="bg-ink-800" tip={playing ? 'Stop' : 'Listen'} body={listenBody} onClick={onListen}>
          {playing ? '■ Stop' : '▶ Listen'}
        </Button>
        <Button kind="ghost" className="bg-ink-800" tip="New tune" body="Composes a different melody, key and tempo in this mood." onClick={onNewTune}>
          🎲 New tune
        </Button>
        <div className="ml-auto">
          <Button
            kind="primary"
            tip="Use in my movie"
            body="Composes the full track to fit your movie's length and places it on the Music track (replacing a previous Tesselon track)."
            disabled={anyComposing}
            onClick={onUse}
          >
            {composing ? 'Composing…' : '＋ Use'}
          </Button>
        </div>
      </div>
    </div>
  );
}

export function MusicTab() {
  const store = useEditorStore();
  const [seeds, setSeeds] = useState<Record<string, number>>({});
  const [playing, setPlaying] = useState<string | null>(null);
  const [composing, setComposing] = useState<string | null>(null);
  // Every Listen, stop, new tune and use takes a new number; a sample's start or its end timer
  // acts only while its number is still the latest, so an old sample never flips a newer button.
  const ticket = useRef(0);
  const endTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const seedOf = (id: string) => seeds[id] ?? 1;

  const stopSample = () => {
    ticket.current += 1;
    clearTimeout(endTimer.current);
    stopMusicPreview();
    setPlaying(null);
  };

  // Leaving the tab ends any sample.
  useEffect(
    () => () => {
      ticket.current += 1;
      clearTimeout(endTimer.current);
      stopMusicPreview();
    },
    [],
  );

  const listen = async (id: string) => {
    if (playing === id) {
      stopSample();
      return;
    }
    ticket.current += 1;
    const mine = ticket.current;
    clearTimeout(endTimer.current);
    setPlaying(id);
    const started = await previewMusic({ mood: id, seed: seedOf(id) });
    if (mine !== ticket.current) return;
    if (!started) {
      // It failed (the user has been told) or was stopped: the button goes back to Listen.
      setPlaying(null);
      return;
    }
    endTimer.current = setTimeout(() => {
      if (mine === ticket.current) setPlaying(null);
    }, previewSeconds * 1000);
  };

  const newTune = (id: string) => {
    stopSample();
    setSeeds((current) => ({ ...current, [id]: newTuneSeed() }));
  };

  const use = async (id: string) => {
    stopSample();
    setComposing(id);
    try {
      await addMusic(store, { mood: id, seed: seedOf(id) });
    } catch {
      toast('Could not compose the track.', 'bad');
    } finally {
      setComposing(null);
    }
  };

  return (
    <div className="flex flex-col gap-2 p-3">
      <p className="text-[12px] leading-relaxed text-slate-300">
        Every track is composed fresh by Tesselon, so it is yours to publish and monetise with no copyright claims. Press <b>New tune</b>{' '}
        for a different melody in the same mood: there is no limit.
      </p>
      {moods.map((mood) => (
        <MoodCard
          key={mood.id}
          mood={mood}
          seed={seedOf(mood.id)}
          playing={playing === mood.id}
          composing={composing === mood.id}
          anyComposing={composing !== null}
          onListen={() => void listen(mood.id)}
          onNewTune={() => newTune(mood.id)}
          onUse={() => void use(mood.id)}
        />
      ))}
    </div>
  );
}
