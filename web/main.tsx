import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './styles.css';

// Stands in for the editor shell until it lands.
function App() {
  return (
    <div className="flex h-full items-center justify-center bg-ink-900 text-slate-300">
      <span className="text-lg font-semibold text-accent">Tesselon</span>
    </div>
  );
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
