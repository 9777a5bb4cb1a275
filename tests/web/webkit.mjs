// WebKitGTK (WebKit, Safari's engine) driven over W3C WebDriver's HTTP
// protocol: Debian's WebKitWebDriver (webkit2gtk-driver) runs the library's
// MiniBrowser in automation mode on an Xvfb display started here, its sound
// going to a PulseAudio null sink of its own (pulse.mjs), and node's fetch
// speaks to it. Nothing to download.
import { readdirSync, existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { start, stop, until } from './processes.mjs';
import { startPulse, noPulse } from './pulse.mjs';
import { Pages, timeouts } from './webdriver.mjs';

// What each command of webdriver.mjs is in the HTTP protocol.
const routes = {
  navigate: ['POST', 'url'],
  executeAsyncScript: ['POST', 'execute/async'],
  performActions: ['POST', 'actions'],
  releaseActions: ['DELETE', 'actions'],
  takeScreenshot: ['GET', 'screenshot'],
  getWindowHandle: ['GET', 'window'],
  switchToWindow: ['POST', 'window'],
  newWindow: ['POST', 'window/new'],
  getWindowRect: ['GET', 'window/rect'],
  setWindowRect: ['POST', 'window/rect'],
};

function miniBrowser() {
  if (process.env.ZUNK_MINIBROWSER) return process.env.ZUNK_MINIBROWSER;
  for (const triplet of readdirSync('/usr/lib')) {
    const path = `/usr/lib/${triplet}/webkit2gtk-4.1/MiniBrowser`;
    if (existsSync(path)) return path;
  }
  throw new Error('zunk: no MiniBrowser found: install webkit2gtk-driver (or set ZUNK_MINIBROWSER)');
}

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// An X server of our own: it says which display it took on a pipe.
async function startXvfb() {
  const child = await start('Xvfb', ['-displayfd', '3', '-nolisten', 'tcp', '-screen', '0', '1280x1024x24'],
                            { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  let said = '';
  child.stdio[3].setEncoding('utf8').on('data', (text) => { said += text; });
  const display = await until(() => /^\d+\n/.test(said) && said.trim(), 'Xvfb\'s display number');
  return { child, display: `:${display}` };
}

class Browser extends Pages {
  constructor(call, driver, xvfb, pulse) {
    super(call);
    this.driver = driver;
    this.xvfb = xvfb;
    this.pulse = pulse;
  }

  // Every process below the driver (MiniBrowser, its web and network
  // processes) is the browser's.
  process() {
    return this.driver;
  }

  async close() {
    await Promise.race([this.call('deleteSession').catch(() => {}), new Promise((r) => setTimeout(r, 3000))]);
    await stop(this.driver, 2000);
    await stop(this.xvfb);
    await this.pulse.stop();
  }
}

// `soundNeedsGesture`: MiniBrowser's setting that media, Web Audio among
// them, waits for a gesture. `soundOutput: false`: no sound server at all.
export async function launch({ soundNeedsGesture = false, soundOutput = true } = {}) {
  const binary = miniBrowser();
  const xvfb = await startXvfb();
  const pulse = soundOutput ? await startPulse() : noPulse();
  const args = ['--automation', ...(soundNeedsGesture ? ['--media-playback-requires-user-gesture=true'] : [])];
  const port = await freePort();
  const driver = await start('WebKitWebDriver', [`--port=${port}`],
                             { env: { ...process.env, DISPLAY: xvfb.display, PULSE_SERVER: pulse.server } });
  const base = `http://127.0.0.1:${port}`;
  const request = async (method, path, body) => {
    const response = await fetch(`${base}/${path}`, {
      method, headers: { 'content-type': 'application/json' },
      body: method === 'POST' ? JSON.stringify(body ?? {}) : undefined,
    });
    const { value } = await response.json();
    if (!response.ok) throw new Error(`${path}: ${value?.error}: ${value?.message}`);
    return value;
  };
  await until(() => request('GET', 'status').then((v) => v?.ready !== false, () => false),
              'WebKitWebDriver');
  const { sessionId } = await request('POST', 'session', {
    capabilities: {
      alwaysMatch: {
        timeouts,
        'webkitgtk:browserOptions': { binary, args },
      },
    },
  });
  const call = (command, params) => {
    if (command === 'deleteSession') return request('DELETE', `session/${sessionId}`);
    const [method, path] = routes[command];
    return request(method, `session/${sessionId}/${path}`, params);
  };
  return new Browser(call, driver, xvfb.child, pulse);
}
