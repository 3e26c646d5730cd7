// Start-up failures that can be provoked from outside: each ends the shell with status 101
// and its exact report on standard error, and no window ever appears.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

import {
  createInstall,
  fatalReportPattern,
  startShell,
  visibleWindowsOf,
} from './lib/harness.mjs';

// Replaces a folder of the layout with a regular file.
function fileInPlaceOf(folder) {
  fs.rmSync(folder, { recursive: true, force: true });
  fs.writeFileSync(folder, 'a file where a folder belongs\n');
}

const cases = [
  {
    name: 'the server program is missing',
    install: { node: 'missing' },
    message: 'failed to launch the bundled Melvora server',
    error: /No such file or directory/,
    // The data folder and the emptied log come before the start and stay.
    leftBehind: (install) => [install.dataDir, install.logFile],
  },
  {
    name: 'the server program cannot be executed',
    prepare: (install) => {
      fs.writeFileSync(install.nodeBin, 'not a program\n', { mode: 0o644 });
    },
    install: { node: 'missing' },
    message: 'failed to launch the bundled Melvora server',
    error: /Permission denied|Exec format error/,
    leftBehind: (install) => [install.dataDir, install.logFile],
  },
  {
    name: 'a file stands where the data folder should be',
    prepare: (install) => fileInPlaceOf(install.dataDir),
    message: 'failed to create app data directory',
    error: /File exists|Not a directory/,
    notLeftBehind: (install) => [install.logFile],
  },
  {
    name: 'a file stands where XDG_DATA_HOME should be',
    prepare: (install) => fileInPlaceOf(install.xdg.data),
    message: 'failed to create app data directory',
    error: /Not a directory/,
    notLeftBehind: (install) => [install.logFile],
  },
  {
    name: 'XDG_DATA_HOME is not writable',
    skip: process.getuid() === 0 && 'root may write anywhere',
    prepare: (install) => fs.chmodSync(install.xdg.data, 0o555),
    message: 'failed to create app data directory',
    error: /Permission denied/,
    notLeftBehind: (install) => [install.dataDir, install.logFile],
  },
  {
    name: 'there is no display',
    env: { DISPLAY: undefined, WAYLAND_DISPLAY: undefined },
    message: 'error while running Melvora desktop app',
    // The window shell is built before the start-up hook runs: nothing of ours is made.
    notLeftBehind: (install) => [install.dataDir, install.logFile, install.webviewDataDir],
  },
];

for (const c of cases) {
  test(`${c.name}: status 101 with "${c.message}"`, { skip: c.skip }, async (t) => {
    const install = await createInstall(c.install);
    t.after(() => install.cleanup());
    c.prepare?.(install);

    const shell = startShell(install, { env: install.env(c.env) });
    // Watch for a window for as long as the shell lives.
    let windowsSeen = 0;
    const watching = (async () => {
      while (shell.exitStatus === undefined) {
        windowsSeen += (await visibleWindowsOf(shell.pid)).length;
      }
    })();
    const status = await shell.waitForExit();
    await watching;

    assert.deepEqual(status, { code: 101, signal: null }, `stderr:\n${shell.stderr}`);
    assert.match(shell.stderr, fatalReportPattern(c.message));
    if (c.error) {
      const line = shell.stderr.split('\n').find((l) => l.startsWith(`${c.message}: `));
      assert.match(line, c.error);
    }
    assert.equal(windowsSeen, 0, 'no window was shown');
    assert.deepEqual(install.records().filter((r) => r.kind === 'start'), [], 'no server ran');
    for (const p of c.leftBehind?.(install) ?? []) assert.ok(fs.existsSync(p), `${p} exists`);
    for (const p of c.notLeftBehind?.(install) ?? []) {
      assert.equal(fs.existsSync(p), false, `${p} was not created`);
    }
  });
}
