/** The page's icon drawing (favicon.svg) as a data URL, made by the build (see vite.config.ts). */
declare module 'virtual:app-icon' {
  const url: string;
  export default url;
}
