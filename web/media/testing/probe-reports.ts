// Small ffprobe reports for interface tests that do not run ffprobe.
export function videoReport(seconds: number, withSound = true): string {
  const streams: object[] = [{ codec_type: 'video', width: 1920, height: 1080, avg_frame_rate: '30/1' }];
  if (withSound) streams.push({ codec_type: 'audio' });
  return JSON.stringify({ streams, format: { duration: String(seconds), format_name: 'mov,mp4,m4a,3gp,3g2,mj2' } });
}

export function soundReport(seconds: number): string {
  return JSON.stringify({ streams: [{ codec_type: 'audio' }], format: { duration: String(seconds), format_name: 'mp3' } });
}
