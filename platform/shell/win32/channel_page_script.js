// The command channel's page script on Windows: runs in every document before the page's own
// scripts and gives pages the call shape they have on Linux,
// window.webkit.messageHandlers.ui_shell.postMessage(message) -> Promise, over the webview's
// web messages. It posts "<id>\n<command>" and settles the promise with the shell's answer,
// {ui_shell_reply: <id>, ok, value | error}. A message without a command text is still sent,
// so the shell answers it ("invalid command message") as it does on Linux.
(() => {
  const webview = window.chrome && window.chrome.webview;
  if (!webview) return;
  const pending = new Map();
  let last = 0;
  webview.addEventListener('message', (event) => {
    const reply = event.data;
    if (!reply || typeof reply !== 'object' || !pending.has(reply.ui_shell_reply)) return;
    const settle = pending.get(reply.ui_shell_reply);
    pending.delete(reply.ui_shell_reply);
    if (reply.ok) settle.resolve(reply.value);
    else settle.reject(new Error(reply.error));
  });
  const commandOf = (message) => {
    if (typeof message === 'string') return message;
    if (message && typeof message === 'object' && typeof message.cmd === 'string') return message.cmd;
    return '';
  };
  const handler = Object.freeze({
    postMessage(message) {
      const id = ++last;
      return new Promise((resolve, reject) => {
        pending.set(id, { resolve, reject });
        webview.postMessage(id + '\n' + commandOf(message));
      });
    },
  });
  const handlers = Object.freeze({ ui_shell: handler });
  Object.defineProperty(window, 'webkit', {
    value: Object.freeze({ messageHandlers: handlers }),
    configurable: false,
    enumerable: false,
    writable: false,
  });
})();
