// Where the tour's card goes beside its target: right, else left, else over it; always inside the
// window. A target that is missing or has no size gets the card in the middle of the window.

export const tourCardWidth = 340;

export interface TargetRect {
  left: number;
  top: number;
  right: number;
  width: number;
  height: number;
}

export interface CardPlace {
  left: number;
  top: number;
}

export interface Viewport {
  width: number;
  height: number;
}

export function placeTourCard(target: TargetRect, view: Viewport, cardWidth = tourCardWidth): CardPlace {
  // The lower bound wins when the two bounds cross (a very small window).
  const besideTop = Math.max(12, Math.min(target.top + 20, view.height - 220));
  if (target.right + cardWidth + 24 < view.width) return { left: target.right + 14, top: besideTop };
  const leftOf = target.left - cardWidth - 14;
  if (leftOf > 0) return { left: Math.max(12, leftOf), top: besideTop };
  return {
    left: Math.max(12, Math.min(target.left + 20, view.width - cardWidth - 12)),
    top: Math.max(12, target.top - 200),
  };
}

/** Centred card for a step whose target cannot be shown; 220 is the room a card is given. */
export function centredTourCard(view: Viewport, cardWidth = tourCardWidth): CardPlace {
  return { left: Math.max(12, (view.width - cardWidth) / 2), top: Math.max(12, (view.height - 220) / 2) };
}

export function isUsableTarget(rect: TargetRect | null): rect is TargetRect {
  return rect !== null && rect.width > 0 && rect.height > 0;
}

