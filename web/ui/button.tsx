import type { ReactNode } from 'react';
import { Tooltip } from './tooltip';

export type ButtonKind = 'plain' | 'primary' | 'danger' | 'ghost';

export interface ButtonProps {
  tip: string;
  body?: string;
  keys?: string;
  onClick?: () => void;
  children: ReactNode;
  kind?: ButtonKind;
  disabled?: boolean;
  /** Appended after the kit's classes: any utility here (width, padding, background) wins. */
  className?: string;
}

export function Button({ tip, body, keys, onClick, children, kind = 'plain', disabled, className = '' }: ButtonProps) {
  return (
    <Tooltip title={tip} body={body} keys={keys}>
      <button type="button" className={`kit-button kit-button-${kind} ${className}`.trimEnd()} disabled={disabled} onClick={onClick}>
        {children}
      </button>
    </Tooltip>
  );
}
