// The launcher as a user meets it: start the shell, see the server's page in the window
// "Melvora", close the window, and the server is gone and the shell ends with status 0.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
  anyFatalReport,
  closeAndWait,
  createInstall,
  environObject,
  expectedServerEnv,
  processGone,
  startAndShow,
  startShell,
  waitFor,
  waitForRequest,
  waitForServer,
  waitForWindow,
  windowInfo,
  windowPixel,
  xdotool,
} from './lib/harness.mjs';

// Background of the stand-in page's heading band (demo/server/index.js).
const pageHeadingColour = '#2D5D7B';

// Letter case in names is ASCII's alone: under a Turkish locale the upper case of "i" is
// not "I", and the shell's toolkit takes the locale from the environment at start.
const locales = [
  { name: '', env: {} },
  {
    name: ', under a Turkish locale',
    env: { LANG: 'tr_TR.UTF-8', LC_ALL: 'tr_TR.UTF-8' },
    needs: 'tr_tr.utf8',
  },
];

function installedLocales() {
  return execFileSync('locale', ['-a'], { encoding: 'utf8' }).toLowerCase().split('\n');
}

for (const locale of locales)
test(`the server gets exactly its argument, folder, environment and descriptors, and the window shows its page${locale.name}`, async (t) => {
  if (locale.needs) {
    assert.ok(installedLocales().includes(locale.needs),
              `locale ${locale.needs} is missing: run scripts/install-deps`);
  }
  const install = await createInstall({ node: 'probe' });
  t.after(() => install.cleanup());

  fs.writeFileSync(install.logFile, 'OLD LOG LINE FROM AN EARLIER RUN\n'.repeat(100));
  fs.mkdirSync(install.dataDir, { recursive: true });
  fs.writeFileSync(path.join(install.dataDir, 'scores.json'), '{"kept":true}');

  // Names the launcher sets or removes, in letter cases other than its own, and names that
  // merely resemble them: the former must be replaced or removed, the latter kept.
  const shellEnv = install.env({
    PYTHONHOME: '/shell/python-home',
    pythonhome: '/shell/python-home-lower',
    PythonPath: '/shell/python-path-mixed',
    PYTHONPATH: '/shell/python-path',
    port: '1',
    Port: '2',
    data_dir: '/shell/wrong-data-dir',
    Node_Bin: '/shell/wrong-node',
    audiveris_bin: '/shell/wrong-audiveris',
    PDFTOPPM_BIN: '/shell/wrong-pdftoppm',
    Python_Bin: '/shell/wrong-python',
    PYTHONHOME_FOR_TOOLS: 'kept',
    PYTHON: 'kept too',
    MELVORA_UNRELATED: 'kept as it is = with an equals sign',
    ...locale.env,
  });
  // A descriptor the test runner leaves open in the shell: it must not reach the server.
  const leaked = fs.openSync(path.join(install.root, 'held-open-by-the-test'), 'w');
  t.after(() => fs.closeSync(leaked));

  const { shell, window, server, page } = await startAndShow(install, {
    env: shellEnv,
    extraFds: [leaked],
  });

  const exec = install.records().find((r) => r.kind === 'exec' && r.pid === server.pid);
  assert.ok(exec, 'the probe in the server program position ran');
  assert.deepEqual(exec.argv, [install.nodeBin, install.entryScript]);
  assert.deepEqual(server.execArgv, []);
  assert.equal(server.cwd, fs.realpathSync(install.serverDir));

  const listening = await install.waitForRecord(
    (r) => r.kind === 'listening' && r.pid === server.pid,
  );
  assert.deepEqual(
    environObject(server.environ),
    expectedServerEnv(shellEnv, install, { port: listening.port }),
  );

  const log = fs.realpathSync(install.logFile);
  assert.deepEqual(exec.fds, [
    { fd: 0, target: '/dev/null' },
    { fd: 1, target: log },
    { fd: 2, target: log },
  ]);

  // The stand-in writes one line to each stream at start; the old content is gone.
  const logText = await waitFor(
    () => {
      const text = fs.readFileSync(install.logFile, 'utf8');
      return text.includes('this is standard error') && text;
    },
    { what: "the server's standard error in the log" },
  );
  assert.match(logText, new RegExp(`^stand-in server: starting, pid ${server.pid}, data dir`, 'm'));
  assert.doesNotMatch(logText, /OLD LOG LINE/);

  const info = await windowInfo(window);
  assert.deepEqual(info, { title: 'Melvora', width: 1280, height: 860, minWidth: 900, minHeight: 600 });

  // The page came from the webview (not from the readiness probe, which sends nothing),
  // its scripts ran, and it is on screen.
  assert.match(page.userAgent, /AppleWebKit/);
  await waitForRequest(install, server.pid, 'POST', '/__standin/loaded');
  await waitFor(async () => (await windowPixel(window, 20, 20)) === pageHeadingColour, {
    what: "the page's heading on screen",
  });

  assert.ok(fs.statSync(install.webviewDataDir).isDirectory(), 'webview data folder created');
  assert.equal(fs.readFileSync(path.join(install.dataDir, 'scores.json'), 'utf8'), '{"kept":true}');

  assert.deepEqual(await closeAndWait(shell, window), { code: 0, signal: null });
  assert.doesNotMatch(shell.stderr, anyFatalReport);
});

test('other window events leave the server alone; closing the window kills it at once, not the processes it started, and the shell exits 0', async (t) => {
  const install = await createInstall();
  t.after(() => install.cleanup());
  const { shell, window, server } = await startAndShow(install, {
    env: install.env({ MELVORA_STANDIN_SPAWN_CHILD: '1' }),
  });
  const { childPid } = await install.waitForRecord((r) => r.kind === 'child');

  // Resizing, moving and focusing the window leave the server alone.
  await xdotool('windowsize', window, 1000, 700);
  await xdotool('windowmove', window, 40, 30);
  await xdotool('windowfocus', '--sync', window);
  await waitFor(async () => (await windowInfo(window)).width === 1000, { what: 'the resize' });
  assert.equal(processGone(server.pid), false, 'the server still runs');
  assert.equal(shell.exitStatus, undefined, 'the shell still runs');

  assert.deepEqual(await closeAndWait(shell, window), { code: 0, signal: null });
  await waitFor(() => processGone(server.pid), { timeoutMs: 5000, what: 'the server to end' });
  // While recording, the stand-in notes and ignores every catchable termination signal:
  // none arrived, so it was ended by SIGKILL alone, with no grace period.
  assert.deepEqual(install.records().filter((r) => r.kind === 'signal'), []);
  assert.equal(processGone(childPid), false, "the server's own child keeps running");
  assert.doesNotMatch(shell.stderr, anyFatalReport);
});

test('a server that ended by itself before the window is closed is no error', async (t) => {
  const install = await createInstall();
  t.after(() => install.cleanup());
  // The window may or may not have fetched the page by the time the server ends.
  const shell = startShell(install, { env: install.env({ MELVORA_STANDIN_EXIT_AFTER_MS: '500' }) });
  const window = await waitForWindow(shell);
  const server = await waitForServer(install, shell);
  await install.waitForRecord((r) => r.kind === 'exit' && r.pid === server.pid);
  await waitFor(() => processGone(server.pid), { timeoutMs: 5000, what: 'the server to end' });

  assert.deepEqual(await closeAndWait(shell, window), { code: 0, signal: null });
  assert.doesNotMatch(shell.stderr, anyFatalReport);
});

test('command-line arguments are ignored', async (t) => {
  const install = await createInstall();
  t.after(() => install.cleanup());
  const { shell, window, server } = await startAndShow(install, {
    args: ['--help', '--version', 'http://127.0.0.1:9/', '--port=1', '-'],
  });
  assert.deepEqual(server.argv.slice(1), [install.entryScript]);
  assert.equal((await windowInfo(window)).title, 'Melvora');
  assert.deepEqual(await closeAndWait(shell, window), { code: 0, signal: null });
  assert.equal(shell.stdout, '');
  assert.doesNotMatch(shell.stderr, anyFatalReport);
});

test('without XDG folders set, data and webview data go under the home folder', async (t) => {
  const install = await createInstall();
  t.after(() => install.cleanup());
  const env = install.env({
    XDG_DATA_HOME: 'relative/paths/are/ignored',
    XDG_STATE_HOME: undefined,
    XDG_CACHE_HOME: undefined,
    XDG_CONFIG_HOME: undefined,
  });
  const { shell, window, server } = await startAndShow(install, { env });

  const dataDir = path.join(install.home, '.local', 'share', 'net.vantorell.melvora');
  assert.equal(environObject(server.environ).DATA_DIR, dataDir);
  assert.ok(fs.statSync(dataDir).isDirectory(), 'data folder created');
  const webviewDir = path.join(install.home, '.local', 'state', 'net.vantorell.melvora');
  assert.ok(fs.statSync(webviewDir).isDirectory(), 'webview data folder created');
  assert.deepEqual(await closeAndWait(shell, window), { code: 0, signal: null });
});
