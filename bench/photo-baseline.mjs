// The shell baseline of the import benchmarks: for each photo, the very FFmpeg run the program
// makes (one decode, the working copy and the thumbnail at the page's sizes through `split`),
// built by the program's own modules so the two sides cannot drift apart.
import { join } from 'node:path';
import { importModule } from '../tests/e2e/web-bundle.mjs';

/** The argument vectors of the program's preparation of `paths`, photos of `width` x `height`. */
export async function photoCopyJobs(paths, { width, height }, outDir) {
  const [{ pictureCopyArgs }, { scaledSize }, { workingCopyLongestSide, thumbnailLongestSide }] = await Promise.all([
    importModule('media/prepare-args.ts'),
    importModule('media/picture-size.ts'),
    importModule('media/prepare-image.ts'),
  ]);
  return paths.map((input, i) =>
    pictureCopyArgs({
      input,
      png: false,
      work: { path: join(outDir, `p${i}_work.jpg`), ...scaledSize(width, height, workingCopyLongestSide) },
      thumb: { path: join(outDir, `p${i}_thumb.jpg`), ...scaledSize(width, height, thumbnailLongestSide) },
    }));
}
