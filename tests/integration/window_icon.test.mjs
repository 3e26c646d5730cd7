// The default window icon as the window manager sees it: the window `main`, built without an
// icon of its own, carries the application's icon at the standard size of 32 x 32, pixel for
// pixel the 32-pixel image of the icon set.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';

import { closeAndWait, createInstall, paths, startAndShow, waitFor } from './lib/harness.mjs';
import { readRgbaPng } from './lib/png.mjs';

const execFileAsync = promisify(execFile);

/**
 * The window's _NET_WM_ICON: a list of images, each its width, its height and then its
 * pixels as 0xAARRGGBB cardinals, rows top to bottom. Undefined while the window has none.
 */
async function windowIcons(id) {
  const { stdout } = await execFileAsync('xprop', ['-id', String(id), '-notype', '32c',
                                                   '_NET_WM_ICON'],
                                         { maxBuffer: 64 * 1024 * 1024, timeout: 10000 });
  const m = /^_NET_WM_ICON = ([\d,\s]+)$/m.exec(stdout);
  if (!m) return undefined;
  const values = m[1].split(',').map((v) => Number(v.trim()));
  const icons = [];
  for (let at = 0; at + 2 <= values.length;) {
    const [width, height] = values.slice(at, at + 2);
    const argb = values.slice(at + 2, at + 2 + width * height);
    if (argb.length !== width * height) throw new Error('_NET_WM_ICON is cut short');
    icons.push({ width, height, argb });
    at += 2 + width * height;
  }
  return icons;
}

test('the window main carries the 32-pixel icon of the icon set', async (t) => {
  const install = await createInstall();
  t.after(() => install.cleanup());
  const { shell, window } = await startAndShow(install);

  const icons = await waitFor(() => windowIcons(window), {
    timeoutMs: 10000,
    what: `_NET_WM_ICON on window ${window}`,
  });
  assert.deepEqual(icons.map((i) => `${i.width}x${i.height}`), ['32x32'],
                   'one image, at the standard icon size');

  const source = readRgbaPng(path.join(paths.sourceDir, 'icons', '32x32.png'));
  const expected = [];
  for (let i = 0; i < source.width * source.height; i++) {
    const [r, g, b, a] = source.pixels.subarray(i * 4, i * 4 + 4);
    expected.push(((a << 24) | (r << 16) | (g << 8) | b) >>> 0);
  }
  const differing = icons[0].argb.findIndex((v, i) => v !== expected[i]);
  assert.equal(differing, -1,
               `pixel ${differing % 32},${Math.floor(differing / 32)} is ` +
               `${icons[0].argb[differing]?.toString(16)}, the icon set has ` +
               `${expected[differing]?.toString(16)}`);
  // The picture is not a blank: the tile is opaque in the middle and clear in the corners.
  assert.equal(expected[16 * 32 + 16] >>> 24, 255);
  assert.equal(expected[0] >>> 24, 0);

  const { code } = await closeAndWait(shell, window);
  assert.equal(code, 0);
});
