// What the tests of dashbridge-mcp share: where the server and the example worlds are, and
// the two ways of talking to the server, through the SDK's client or line by line.

import { spawn } from 'node:child_process';
import { readdirSync, existsSync } from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const root = fileURLToPath(new URL('../../', import.meta.url));

/** The server under test: $DASHBRIDGE_MCP, else the one of build/. */
export const serverPath = process.env.DASHBRIDGE_MCP ?? path.join(root, 'build', 'dashbridge-mcp');

export const examplesFolder = path.join(root, 'examples');

/** The world file of an example folder. */
export function worldOf(example) {
  return path.join(examplesFolder, example, 'world.json');
}

/** The example folders that hold a world file, sorted. */
export function exampleWorlds() {
  return readdirSync(examplesFolder)
    .filter((name) => existsSync(worldOf(name)))
    .sort();
}

// Servers still running, ended by endAll() when a test failed before ending its own.
const running = new Set();

/** Ends every server a test left running, so that a failed test cannot hang the run. */
export async function endAll() {
  for (const end of running) await end();
  running.clear();
}

/** The SDK's client connected over stdio to the server started with `args`. */
export async function connectClient(args) {
  const transport = new StdioClientTransport({ command: serverPath, args, stderr: 'pipe' });
  let stderr = '';
  transport.stderr.on('data', (chunk) => {
    stderr += chunk;
  });
  const client = new Client({ name: 'dashbridge-mcp-tests', version: '1.0.0' });
  running.add(() => client.close());
  await client.connect(transport);
  return {
    client,
    /** What the server wrote on standard error so far. */
    stderr: () => stderr,
  };
}

/** The detail a tool error carries: its text content, which is JSON. */
export function errorDetail(result) {
  return JSON.parse(result.content[0].text);
}

/**
 * The server started with `args`, written to and read from one line at a time, as no
 * well-behaved client would: for input that the SDK never sends.
 */
export class LineSession {
  constructor(args) {
    this.process = spawn(serverPath, args, { stdio: ['pipe', 'pipe', 'pipe'] });
    this.stderr = '';
    this.process.stderr.on('data', (chunk) => {
      this.stderr += chunk;
    });
    this.lines = [];
    this.waiting = [];
    readline.createInterface({ input: this.process.stdout }).on('line', (line) => {
      const waiter = this.waiting.shift();
      if (waiter) waiter(line);
      else this.lines.push(line);
    });
    // 'close' comes after the output streams have ended, so every line has been read by then.
    this.exited = new Promise((resolve) => this.process.on('close', (code) => resolve(code)));
    running.add(() => {
      this.process.kill();
      return this.exited;
    });
    this.nextId = 1000;
  }

  /** Writes one line: a text as it is, anything else as its JSON. */
  send(message) {
    this.process.stdin.write((typeof message === 'string' ? message : JSON.stringify(message)) + '\n');
  }

  /** The next line the server writes, parsed; fails after `seconds` without one. */
  async reply(seconds = 5) {
    const line = this.lines.length > 0 ? this.lines.shift() : await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no reply within ${seconds} s`)), seconds * 1000);
      this.waiting.push((text) => {
        clearTimeout(timer);
        resolve(text);
      });
    });
    return JSON.parse(line);
  }

  /** Sends `message` and gives the reply. */
  async ask(message) {
    this.send(message);
    return this.reply();
  }

  /** Sends `message`, then a ping, and gives the next reply: when the server answered
   *  `message` that is its answer, else the ping's. */
  async askThenPing(message) {
    this.send(message);
    const id = this.nextId++;
    this.send({ jsonrpc: '2.0', id, method: 'ping' });
    return this.reply();
  }

  /** Initializes the session with `revision`; gives the initialize result. */
  async initialize(revision) {
    const reply = await this.ask(initializeRequest(revision));
    this.send({ jsonrpc: '2.0', method: 'notifications/initialized' });
    return reply.result;
  }

  /** Ends the input; gives the exit status. */
  async end() {
    this.process.stdin.end();
    return this.exited;
  }
}

export function initializeRequest(revision, id = 1) {
  return {
    jsonrpc: '2.0',
    id,
    method: 'initialize',
    params: {
      protocolVersion: revision,
      capabilities: {},
      clientInfo: { name: 'dashbridge-mcp-tests', version: '1.0.0' },
    },
  };
}

export function toolCall(name, args, id) {
  return { jsonrpc: '2.0', id, method: 'tools/call', params: { name, arguments: args } };
}
