// Stand-in for the Melvora server: any program that listens on 127.0.0.1:$PORT and serves
// a page at "/" can take the real server's place beside the executable. This one needs
// nothing but Node.js itself.
//
// Switches for the integration tests and benchmarks (unset in normal use):
//   MELVORA_STANDIN_RECORD=<file>        append JSON lines describing this process (argv,
//                                        working directory, raw environment, open file
//                                        descriptors; on Windows Node's argument list and
//                                        environment, no descriptors) and every request it
//                                        receives; while recording, SIGTERM/SIGINT/SIGHUP
//                                        are recorded and ignored, so only SIGKILL can end
//                                        the process
//   MELVORA_STANDIN_LISTEN_DELAY_MS=<ms> start listening only after this delay
//   MELVORA_STANDIN_NEVER_LISTEN=1       never listen; stay alive until killed
//   MELVORA_STANDIN_EXIT_AFTER_MS=<ms>   end by itself (status 0) this long after listening
//   MELVORA_STANDIN_SPAWN_CHILD=1        start a long-lived child process of its own
//   MELVORA_STANDIN_INVOKE=<JSON list>   once loaded, the page invokes each listed command
//                                        text over the desktop shell's command channel, in
//                                        order, and reports the answers with one request
//                                        GET /__standin/answers?json=<URI-encoded JSON list
//                                        of {cmd, ok, value} or {cmd, ok, error}>; an entry
//                                        {"message": <any JSON>} posts that value as it is
//                                        and is reported as {message, ok, value or error}
'use strict';

const fs = require('fs');
const http = require('http');
const { spawn } = require('child_process');
const { performance } = require('perf_hooks');

const recordFile = process.env.MELVORA_STANDIN_RECORD || '';

// Milliseconds since the epoch with sub-millisecond precision, comparable across processes.
function now() {
  return performance.timeOrigin + performance.now();
}

function record(kind, fields) {
  if (!recordFile) return;
  const line = JSON.stringify({ kind, pid: process.pid, time: now(), ...fields }) + '\n';
  fs.appendFileSync(recordFile, line);
}

function readNulSeparated(path) {
  return fs.readFileSync(path, 'latin1').split('\0').filter((s) => s.length > 0);
}

const onWindows = process.platform === 'win32';

// What the process was started with. Linux shows the raw argument vector and environment;
// Windows has neither to read back, so there they are Node's view: its argument list and
// the environment block's entries, each name in the letter case the block holds.
function startArguments() {
  return onWindows ? process.argv : readNulSeparated('/proc/self/cmdline');
}

function startEnvironment() {
  if (!onWindows) return readNulSeparated('/proc/self/environ');
  return Object.entries(process.env).map(([name, value]) => `${name}=${value}`);
}

// Descriptors open in this process right now, with what each refers to. Node opens several
// of its own before any script runs, so this cannot tell inherited ones apart; the tests
// learn that from a probe that runs before Node (tests/integration/helpers/exec_probe.c).
function openDescriptors() {
  const fds = [];
  for (const name of fs.readdirSync('/proc/self/fd')) {
    try {
      fds.push({ fd: Number(name), target: fs.readlinkSync(`/proc/self/fd/${name}`) });
    } catch {
      // The descriptor of the directory listing itself is gone by now.
    }
  }
  return fds.sort((a, b) => a.fd - b.fd);
}

function positiveNumber(text) {
  const value = Number(text);
  return Number.isFinite(value) && value > 0 ? value : 0;
}

// The command texts the page invokes over the shell's command channel (none in normal use).
function commandsToInvoke() {
  const text = process.env.MELVORA_STANDIN_INVOKE;
  if (!text) return [];
  const list = JSON.parse(text);
  const valid = (c) => typeof c === 'string' || (c !== null && typeof c === 'object' && 'message' in c);
  if (!Array.isArray(list) || !list.every(valid)) {
    throw new Error('MELVORA_STANDIN_INVOKE must be a JSON list of texts and {message} objects');
  }
  return list;
}

// Every command is awaited before the next, so the answers come back in order; a promise
// that never settles leaves the report unsent, which the waiting test notices.
const invokeScript = (commands) =>
  commands.length === 0
    ? ''
    : `<script>
  (async () => {
    const answers = [];
    for (const entry of ${JSON.stringify(commands).replace(/</g, '\\u003c')}) {
      const sent = typeof entry === 'string' ? { cmd: entry } : { message: entry.message };
      const message = typeof entry === 'string' ? { cmd: entry, args: {} } : entry.message;
      try {
        const value = await window.webkit.messageHandlers.ui_shell.postMessage(message);
        answers.push({ ...sent, ok: true, value });
      } catch (err) {
        answers.push({ ...sent, ok: false, error: typeof err === 'string' ? err : String(err && err.message) });
      }
    }
    fetch('/__standin/answers?json=' + encodeURIComponent(JSON.stringify(answers))).catch(() => {});
  })();
</script>`;

const page = (port, commands) => `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Melvora (stand-in server)</title>
<style>
  body { margin: 0; font-family: sans-serif; background: #f4f1ea; color: #222; }
  header { background: #2d5d7b; color: #fff; padding: 32px 48px; }
  h1 { margin: 0; font-size: 40px; }
  main { padding: 24px 48px; font-size: 18px; line-height: 1.5; }
  code { background: #e4dfd3; padding: 2px 6px; }
</style>
</head>
<body>
<header><h1>Melvora stand-in server</h1></header>
<main>
  <p>The desktop shell started this stand-in and opened it on port <code>${port}</code>.</p>
  <p>The real ear-training server is not part of this repository; put it at
     <code>resources/app/server/index.js</code> beside the executable to use it.</p>
</main>
<script>
  // Tells the server when the page has loaded, so launch timings can be taken from outside.
  window.addEventListener('load', () => {
    fetch('/__standin/loaded', { method: 'POST' }).catch(() => {});
  });
</script>
${invokeScript(commands)}
</body>
</html>
`;

function handle(port, commands) {
  return (req, res) => {
    record('request', {
      method: req.method,
      url: req.url,
      userAgent: req.headers['user-agent'] || '',
    });
    if (req.method === 'GET' && req.url === '/') {
      const body = page(port, commands);
      res.writeHead(200, {
        'content-type': 'text/html; charset=utf-8',
        'content-length': Buffer.byteLength(body),
        'cache-control': 'no-store',
      });
      res.end(body);
    } else if (req.url === '/__standin/loaded' || req.url.startsWith('/__standin/answers?')) {
      res.writeHead(204);
      res.end();
    } else {
      res.writeHead(404, { 'content-type': 'text/plain' });
      res.end('not found\n');
    }
  };
}

function main() {
  const port = Number(process.env.PORT);
  if (!Number.isInteger(port) || port <= 0 || port > 65535) {
    console.error(`stand-in server: PORT must be a port number, got ${process.env.PORT}`);
    process.exit(2);
  }

  console.log(`stand-in server: starting, pid ${process.pid}, data dir ${process.env.DATA_DIR}`);
  console.error('stand-in server: this is standard error, no error has happened');

  if (recordFile) {
    record('start', {
      ppid: process.ppid,
      argv: startArguments(),
      execArgv: process.execArgv,
      cwd: process.cwd(),
      environ: startEnvironment(),
      // Windows has no descriptor table to list.
      fds: onWindows ? undefined : openDescriptors(),
    });
    for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
      process.on(signal, () => record('signal', { signal }));
    }
  }

  if (process.env.MELVORA_STANDIN_SPAWN_CHILD === '1') {
    const child = spawn(process.execPath, ['-e', 'setInterval(() => {}, 60000)'], {
      stdio: 'ignore',
    });
    record('child', { childPid: child.pid });
  }

  const server = http.createServer(handle(port, commandsToInvoke()));
  server.on('error', (err) => {
    console.error(`stand-in server: ${err.message}`);
    record('error', { message: err.message });
    process.exit(1);
  });

  const listen = () =>
    server.listen(port, '127.0.0.1', () => {
      console.log(`stand-in server: listening on http://127.0.0.1:${port}/`);
      record('listening', { port });
      const exitAfter = positiveNumber(process.env.MELVORA_STANDIN_EXIT_AFTER_MS);
      if (exitAfter) {
        setTimeout(() => {
          record('exit', { status: 0 });
          process.exit(0);
        }, exitAfter);
      }
    });

  if (process.env.MELVORA_STANDIN_NEVER_LISTEN === '1') {
    setInterval(() => {}, 60000);
    return;
  }
  const delay = positiveNumber(process.env.MELVORA_STANDIN_LISTEN_DELAY_MS);
  if (delay) setTimeout(listen, delay);
  else listen();
}

main();
