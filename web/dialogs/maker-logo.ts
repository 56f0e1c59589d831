// The maker's mark: gold round-capped lines on nothing, a vertical gold gradient, as a data URL so
// the about box and the maker button need no file of their own.
import { makerCompanyName } from '../settings';

const svg = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 104 104" role="img">
<title>${makerCompanyName}</title>
<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#F6E3B0"/><stop offset=".55" stop-color="#E2C27C"/><stop offset="1" stop-color="#C79A4B"/>
</linearGradient></defs>
<g fill="none" stroke="url(#g)" stroke-linecap="round" stroke-linejoin="round" stroke-width="5">
<path d="M52 8 90 30v44L52 96 14 74V30z"/>
<path d="M36 34v36M68 34v36M36 52h32"/>
<path d="M44 22 52 17 60 22M44 82 52 87 60 82" stroke-width="3"/>
</g></svg>`;

export const makerLogo = `data:image/svg+xml,${encodeURIComponent(svg)}`;
