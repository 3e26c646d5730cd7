// The Windows command channel's page script, run in Node.js against a window with a fake
// web-message endpoint in place of the webview's: what a page calls, what travels, and how
// the shell's answers settle the page's promises.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const script = fs.readFileSync(
  path.resolve(fileURLToPath(import.meta.url), '../../../platform/shell/win32/channel_page_script.js'),
  'utf8',
);

// A document with the script run in it; `posted` collects what it sends to the shell and
// `answer` delivers a message from the shell as the webview does.
function page({ withWebview = true } = {}) {
  const posted = [];
  const listeners = [];
  const window = {};
  if (withWebview) {
    window.chrome = {
      webview: {
        postMessage: (message) => posted.push(message),
        addEventListener: (type, listener) => type === 'message' && listeners.push(listener),
      },
    };
  }
  const context = vm.createContext(window);
  window.window = context;
  vm.runInContext(script, context);
  const answer = (data) => listeners.forEach((listener) => listener({ data }));
  return { window: context, posted, answer };
}

test('a command travels as "<id>\\n<command>", whatever form the page gives it', () => {
  const { window, posted } = page();
  const channel = window.webkit.messageHandlers.ui_shell;
  const cases = [
    [{ cmd: 'plugin:window|close', args: {} }, '1\nplugin:window|close'],
    ['melvora_start', '2\nmelvora_start'],
    [{ cmd: 'plugin:ui-shell-channel|fetch' }, '3\nplugin:ui-shell-channel|fetch'],
    [{ args: {} }, '4\n'],
    [{ cmd: 42 }, '5\n'],
    [null, '6\n'],
  ];
  for (const [message] of cases) channel.postMessage(message).catch(() => {});
  assert.deepEqual(posted, cases.map(([, wire]) => wire));
});

test("the shell's answer settles the promise of its own message", async () => {
  const { window, answer } = page();
  const channel = window.webkit.messageHandlers.ui_shell;
  const first = channel.postMessage({ cmd: 'plugin:window|close' });
  const second = channel.postMessage({ cmd: 'melvora_version' });
  const third = channel.postMessage({});

  // Messages that are not answers, or answer nothing pending, change nothing.
  answer('hello');
  answer({ ui_shell_reply: 99, ok: true, value: 1 });
  answer(null);

  answer({ ui_shell_reply: 2, ok: true, value: { version: '0.1.0' } });
  answer({ ui_shell_reply: 1, ok: false, error: 'Command plugin:window|close not allowed by ACL' });
  answer({ ui_shell_reply: 3, ok: false, error: 'invalid command message' });
  // A second answer to a settled message is ignored.
  answer({ ui_shell_reply: 1, ok: true, value: 'late' });

  await assert.rejects(first, { message: 'Command plugin:window|close not allowed by ACL' });
  assert.deepEqual(await second, { version: '0.1.0' });
  await assert.rejects(third, { message: 'invalid command message' });
});

test('pages cannot replace the channel', () => {
  const { window } = page();
  const channel = window.webkit.messageHandlers.ui_shell;
  assert.throws(() => {
    window.webkit = {};
  }, TypeError);
  vm.runInContext("try { webkit.messageHandlers.ui_shell = null } catch {}", window);
  vm.runInContext("try { webkit.messageHandlers.ui_shell.postMessage = null } catch {}", window);
  assert.equal(window.webkit.messageHandlers.ui_shell, channel);
  assert.equal(typeof channel.postMessage, 'function');
});

test('without the web-message endpoint the script leaves the page alone', () => {
  const { window } = page({ withWebview: false });
  assert.equal(window.webkit, undefined);
});
