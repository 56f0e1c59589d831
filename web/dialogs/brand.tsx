// The product icon and the maker's button, which opens the about box.
import appIconUrl from 'virtual:app-icon';
import { makerCompanyName } from '../settings';
import { makerLogo } from './maker-logo';
import { showAbout } from './about-box';

export function AppIcon({ className = 'h-12 w-12 md:h-20 md:w-20' }: { className?: string }) {
  return (
    <img src={appIconUrl} alt="Tesselon" title="Tesselon" draggable={false} className={`shrink-0 ${className}`} />
  );
}

export function MakerButton({ className = '' }: { className?: string }) {
  return (
    <button
      type="button"
      title={`About Tesselon · ${makerCompanyName}`}
      aria-label={`About Tesselon, By ${makerCompanyName}`}
      onClick={() => void showAbout({ app: 'Tesselon' })}
      className={`group inline-flex cursor-pointer items-center gap-3 whitespace-nowrap text-[15px] font-semibold text-accent hover:text-[#F3E6C4] ${className}`}
    >
      <img src={makerLogo} alt="" draggable={false} className="h-12 w-12 shrink-0 md:h-20 md:w-20" />
      By {makerCompanyName}
    </button>
  );
}
