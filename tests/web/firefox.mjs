// Firefox ESR driven over Marionette, its own TCP protocol for W3C
// WebDriver's commands: each message is its length in bytes, a colon and a
// JSON array ([0, id, command, parameters] asked, [1, id, error, result]
// answered). Firefox runs headless with a fresh profile and a PulseAudio null
// sink of its own (pulse.mjs). Nothing to download.
import { writeFileSync, readFileSync, existsSync } from 'node:fs';
import { connect } from 'node:net';
import { join } from 'node:path';
import { start, stop, tempFolder, until } from './processes.mjs';
import { startPulse, noPulse } from './pulse.mjs';
import { Pages, timeouts } from './webdriver.mjs';

// Marionette's port is the one it writes in the profile; sound plays with
// no gesture (the tests' keys are real ones, but a test may not need one),
// unless the test asks for a gesture first (launch's options).
const prefs = {
  'marionette.port': 0,
  'media.autoplay.blocking_policy': 0,
  'browser.shell.checkDefaultBrowser': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.reportingpolicy.firstRun': false,
  'browser.aboutwelcome.enabled': false,
};

class Connection {
  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.pending = new Map();
    this.greeted = new Promise((resolve) => { this.greet = resolve; });
    let buffered = Buffer.alloc(0);
    socket.on('data', (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      for (;;) {
        const colon = buffered.indexOf(':');
        if (colon < 0) break;
        const length = Number(buffered.subarray(0, colon).toString());
        if (buffered.length < colon + 1 + length) break;
        this.receive(JSON.parse(buffered.subarray(colon + 1, colon + 1 + length).toString()));
        buffered = buffered.subarray(colon + 1 + length);
      }
    });
    // A browser that has gone answers nothing: what waits for it fails (its
    // socket's error, a reset, says no more than that).
    socket.on('error', () => {});
    socket.on('close', () => {
      this.closed = true;
      for (const call of this.pending.values()) call.reject(new Error(`${call.command}: Firefox has gone`));
      this.pending.clear();
    });
  }

  receive(message) {
    if (!Array.isArray(message)) {
      this.greet(message);  // {"applicationType": "gecko", ...}
      return;
    }
    const [, id, error, result] = message;
    const call = this.pending.get(id);
    this.pending.delete(id);
    if (error) call.reject(new Error(`${call.command}: ${error.error}: ${error.message}`));
    else call.resolve(result !== null && typeof result === 'object' && 'value' in result ? result.value : result);
  }

  send(command, params = {}) {
    if (this.closed) return Promise.reject(new Error(`${command}: Firefox has gone`));
    const id = this.nextId++;
    const body = Buffer.from(JSON.stringify([0, id, command, params]));
    this.socket.write(`${body.length}:`);
    this.socket.write(body);
    return new Promise((resolve, reject) => this.pending.set(id, { command, resolve, reject }));
  }
}

const commands = {
  navigate: 'WebDriver:Navigate',
  executeAsyncScript: 'WebDriver:ExecuteAsyncScript',
  performActions: 'WebDriver:PerformActions',
  releaseActions: 'WebDriver:ReleaseActions',
  takeScreenshot: 'WebDriver:TakeScreenshot',
  getWindowHandle: 'WebDriver:GetWindowHandle',
  switchToWindow: 'WebDriver:SwitchToWindow',
  newWindow: 'WebDriver:NewWindow',
  getWindowRect: 'WebDriver:GetWindowRect',
  setWindowRect: 'WebDriver:SetWindowRect',
  deleteSession: 'WebDriver:DeleteSession',
};

class Browser extends Pages {
  constructor(connection, child, pulse) {
    super((command, params) => connection.send(commands[command], params));
    this.connection = connection;
    this.child = child;
    this.pulse = pulse;
  }

  process() {
    return this.child;
  }

  async close() {
    const quit = this.connection.send('Marionette:Quit', { flags: ['eForceQuit'] }).catch(() => {});
    await Promise.race([quit, new Promise((r) => setTimeout(r, 3000))]);
    this.connection.socket.destroy();
    await stop(this.child, 3000);
    await this.pulse.stop();
  }
}

// `soundNeedsGesture`: media.autoplay.default 1 blocks audible media, an
// AudioContext among them, until a gesture. `soundOutput: false`: no sound
// server at all.
export async function launch({ soundNeedsGesture = false, soundOutput = true } = {}) {
  const profile = tempFolder('firefox');
  const all = { ...prefs, 'media.autoplay.default': soundNeedsGesture ? 1 : 0 };
  const line = ([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`;
  writeFileSync(join(profile, 'user.js'), Object.entries(all).map(line).join(''));
  const pulse = soundOutput ? await startPulse() : noPulse();
  const child = await start(process.env.ZUNK_FIREFOX ?? 'firefox-esr',
                            ['--headless', '--marionette', '--no-remote', '-profile', profile, 'about:blank'],
                            { env: { ...process.env, MOZ_HEADLESS: '1', PULSE_SERVER: pulse.server } });
  const portFile = join(profile, 'MarionetteActivePort');
  const port = await until(() => existsSync(portFile) && Number(readFileSync(portFile, 'utf8')),
                           'Firefox\'s Marionette port', 30000);
  const socket = connect(port, '127.0.0.1');
  await new Promise((resolve, reject) => socket.once('connect', resolve).once('error', reject));
  const connection = new Connection(socket);
  await connection.greeted;
  await connection.send('WebDriver:NewSession', { capabilities: { alwaysMatch: { timeouts } } });
  return new Browser(connection, child, pulse);
}
