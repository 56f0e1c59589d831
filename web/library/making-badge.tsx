// Laid over a swatch whose clip is being made: a turning mark and the word, so a click that takes
// a few seconds shows at once that it was taken.
export function MakingBadge({ text = 'Making…' }: { text?: string }) {
  return (
    <span role="status" className="absolute inset-0 flex items-center justify-center gap-1.5 bg-black/55 text-[11px] font-semibold text-white">
      <span aria-hidden className="inline-block h-3 w-3 animate-spin rounded-full border-2 border-white/40 border-t-white" />
      {text}
    </span>
  );
}
