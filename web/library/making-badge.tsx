// Laid over a swatch whose clip is being made: a turning mark and the word, with how far it has
// come where that is known, so a click that takes a while shows at once that it was taken and
// then that it moves.
export function MakingBadge({ progress = null }: { progress?: number | null }) {
  const text = progress === null ? 'Making…' : `Making… ${Math.floor(progress * 100)}%`;
  return (
    <span role="status" className="absolute inset-0 flex items-center justify-center gap-1.5 bg-black/55 text-[11px] font-semibold text-white">
      <span aria-hidden className="inline-block h-3 w-3 animate-spin rounded-full border-2 border-white/40 border-t-white" />
      {text}
    </span>
  );
}
