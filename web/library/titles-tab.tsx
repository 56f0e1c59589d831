// Title templates, each drawn in its own style; a click adds one at the playhead.
import type { CSSProperties } from 'react';
import { titleTemplates, type TitleTemplate } from '../model/title-templates';
import { Tooltip } from '../ui';
import { useCommands } from '../ui/use-store';

/** How a card writes the template's sample: its font, weight, colour, case, spacing, box and outline. */
export function sampleStyle({ style }: TitleTemplate): CSSProperties {
  return {
    fontFamily: style.font ?? 'Segoe UI',
    fontWeight: style.weight ?? 800,
    fontStyle: style.italic ? 'italic' : 'normal',
    color: style.color ?? '#fff',
    textTransform: style.uppercase ? 'uppercase' : 'none',
    letterSpacing: `${(style.spacing ?? 0) * 0.6}em`,
    fontSize: 15,
    background: style.box ?? 'none',
    padding: style.box ? '1px 6px' : undefined,
    borderRadius: 3,
    WebkitTextStroke: style.outline ? `1px ${style.outline}` : undefined,
  };
}

export function TitlesTab() {
  const { addTitle } = useCommands();
  return (
    <div className="grid grid-cols-2 gap-2 p-3">
      {titleTemplates.map((template) => (
        <Tooltip key={template.id} title={template.name} body={`${template.tip}. Adds it at the playhead; then type your own words on the right.`}>
          <button
            type="button"
            data-template={template.id}
            onClick={() => addTitle(template)}
            className="flex aspect-video min-w-0 flex-col items-center justify-center rounded-[6px] bg-gradient-to-br from-ink-600 to-ink-900 px-2 ring-1 ring-ink-600 hover:ring-2 hover:ring-accent"
          >
            <span className="max-w-full truncate whitespace-nowrap" style={sampleStyle(template)}>
              {template.sample}
            </span>
            <span className="mt-1.5 text-[10px] text-ink-400">{template.name}</span>
          </button>
        </Tooltip>
      ))}
    </div>
  );
}
