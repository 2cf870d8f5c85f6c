// dashbridge-mcp while a walk takes seconds, on the sample made slow (its waits real, each
// list page loading for a few observations): progress, cancellation, a ping and a second
// call meanwhile; and input that would exhaust a server without bounds.

import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, describe, it } from 'node:test';

import { McpError, ErrorCode, LATEST_PROTOCOL_VERSION } from '@modelcontextprotocol/sdk/types.js';

import { LineSession, connectClient, endAll, errorDetail, serverPath, toolCall, worldOf } from './support.mjs';

after(endAll);

const sampleLists = {
  owned: ['alpine-bakery.com', 'harbor-lights.org', 'studio-nord.de', 'blue-fern-garden.com',
          'quiet-pages.net'],
  collaborations: ['mountain-trail-club.org', 'orchard-supply.co.uk'],
};

// Each list page loads for this many observations, which the walk waits out.
const loadingObservations = 2;

/** The sample world with real waits, each of its three list pages loading for a while. */
function slowWorld() {
  const world = JSON.parse(readFileSync(worldOf('sample'), 'utf8'));
  world.realWaits = true;
  world.timeline = ['own-list', 'own-list-2', 'collaborations'].map(
    (page) => ({ loading: page, observations: loadingObservations }));
  const file = path.join(mkdtempSync(path.join(tmpdir(), 'dashbridge-mcp-')), 'world.json');
  writeFileSync(file, JSON.stringify(world));
  return file;
}
const slow = slowWorld();

/** Reads lines until the answer to request `id`; gives it and the lines before it. */
async function answerTo(session, id) {
  const before = [];
  for (;;) {
    const line = await session.reply(15);
    if (line.id === id) return { answer: line, before };
    before.push(line);
  }
}

/** Reads lines until a progress notification; gives it. */
async function nextProgress(session) {
  for (;;) {
    const line = await session.reply(15);
    if (line.method === 'notifications/progress') return line;
  }
}

function callWithToken(id, token) {
  const message = toolCall('list_websites', {}, id);
  message.params._meta = { progressToken: token };
  return message;
}

describe('a walk of several seconds', () => {
  it('completes with a 2 s time-out reset on progress, reporting pages and waits', async () => {
    const { client, stderr } = await connectClient(['--world', slow]);
    await client.listTools();
    const progress = [];
    const began = Date.now();
    const result = await client.callTool({ name: 'list_websites', arguments: {} }, undefined,
      { timeout: 2000, resetTimeoutOnProgress: true, onprogress: (p) => progress.push(p) });
    const seconds = (Date.now() - began) / 1000;
    assert.deepEqual(result.structuredContent, sampleLists);
    assert.ok(seconds > 3, `the walk took ${seconds} s`);
    // One notification a page read and a pause, each a step further; every page was waited
    // for. The SDK hands a notification on a moment after it came, and a response at once,
    // so the notification just before the result may come too late to be seen here.
    assert.deepEqual(progress.map((p) => p.progress), progress.map((_, i) => i + 1));
    const messages = progress.map((p) => p.message);
    const read = messages.filter((message) => !message.includes('waiting'));
    const pages = ['own list: 1 page read', 'own list: 2 pages read', 'collaborations list: 1 page read'];
    assert.ok(read.length >= 2, messages.join('\n'));
    assert.deepEqual(read, pages.slice(0, read.length), messages.join('\n'));
    for (const waited of ['own list: 0 pages read, waiting for page 1 (observation 2 of 10)',
                          'own list: 1 page read, waiting for page 2 (observation 2 of 10)',
                          'collaborations list: 0 pages read, waiting for page 1 (observation 2 of 10)']) {
      assert.ok(messages.includes(waited), messages.join('\n'));
    }
    await client.close();
    assert.equal(stderr(), '');
  });

  it('refuses a second call the SDK makes meanwhile, and a ping is answered', async () => {
    const { client } = await connectClient(['--world', slow]);
    await client.listTools();
    const walk = client.callTool({ name: 'list_websites', arguments: {} }, undefined,
      { timeout: 20000 });
    await new Promise((resolve) => setTimeout(resolve, 500));
    const second = await client.callTool({ name: 'next_page', arguments: {} });
    assert.equal(second.isError, true);
    assert.equal(errorDetail(second).reason, 'busy');
    const sent = Date.now();
    assert.deepEqual(await client.ping(), {});
    assert.ok(Date.now() - sent < 500);
    assert.deepEqual((await walk).structuredContent, sampleLists);
    await client.close();
  });

  it('times out without the reset, which cancels it, and the server serves on', async () => {
    const { client } = await connectClient(['--world', slow]);
    const errors = [];
    client.onerror = (error) => errors.push(error);
    await client.listTools();
    await assert.rejects(client.callTool({ name: 'list_websites', arguments: {} }, undefined,
      { timeout: 2000, onprogress: () => {} }),
      (error) => error instanceof McpError && error.code === ErrorCode.RequestTimeout);
    assert.deepEqual(await client.ping(), {});
    // The walk stopped where it was cancelled: on the own list, with nothing more pressed.
    const observed = await client.callTool({ name: 'observe', arguments: {} });
    assert.equal(observed.structuredContent.view, 'owned');
    await new Promise((resolve) => setTimeout(resolve, 500));
    // The SDK reports a result that comes for a request it no longer waits for.
    assert.deepEqual(errors, []);
    await client.close();
  });

  it('sends progress only when the call carries a token, and gives the token back as sent', async () => {
    const session = new LineSession(['--world', slow]);
    await session.initialize(LATEST_PROTOCOL_VERSION);
    session.send(toolCall('list_websites', {}, 2));
    const plain = await answerTo(session, 2);
    assert.deepEqual(plain.before, []);
    assert.equal(plain.answer.result.isError, undefined);

    const fresh = new LineSession(['--world', slow]);
    await fresh.initialize('2024-11-05');
    fresh.send(callWithToken(3, 'walk-3'));
    const { answer, before } = await answerTo(fresh, 3);
    assert.ok(before.length > 3);
    for (const [index, line] of before.entries()) {
      assert.equal(line.method, 'notifications/progress');
      assert.deepEqual(line.params, { progressToken: 'walk-3', progress: index + 1 },
        'the revision has no progress messages');
    }
    assert.equal(JSON.parse(answer.result.content[0].text).owned.length, 5);
    assert.equal(await session.end(), 0);
    assert.equal(await fresh.end(), 0);
  });
});

describe('while a walk runs', () => {
  it('a cancel stops it: no result, nothing more pressed, and the next request is answered', async () => {
    const session = new LineSession(['--world', slow]);
    await session.initialize(LATEST_PROTOCOL_VERSION);
    session.send(callWithToken(2, 2));
    // Cancelled while it waits for the second page of the own list.
    for (let progress; !(progress = await nextProgress(session)).params.message.includes('page 2'););
    session.send({ jsonrpc: '2.0', method: 'notifications/cancelled', params: { requestId: 2, reason: 'test' } });
    session.send(toolCall('observe', {}, 3));
    const observed = await answerTo(session, 3);
    assert.ok(observed.before.every((line) => line.id === undefined), JSON.stringify(observed.before));
    assert.equal(observed.answer.result.structuredContent.view, 'owned');
    assert.deepEqual(observed.answer.result.structuredContent.domains,
      ['blue-fern-garden.com', 'quiet-pages.net']);
    assert.deepEqual(await session.ask({ jsonrpc: '2.0', id: 4, method: 'ping' }), { jsonrpc: '2.0', id: 4, result: {} });
    await session.end();
    assert.ok(session.lines.every((line) => !line.includes('"id":2')), session.lines.join('\n'));
  });

  it('a ping is answered within 0.5 s, and a second tool call is refused as busy', async () => {
    const session = new LineSession(['--world', slow]);
    await session.initialize(LATEST_PROTOCOL_VERSION);
    session.send(callWithToken(2, 'walk'));
    await nextProgress(session);
    for (let id = 10; id < 13; ++id) {
      const sent = Date.now();
      session.send({ jsonrpc: '2.0', id, method: 'ping' });
      const { answer } = await answerTo(session, id);
      const waited = Date.now() - sent;
      assert.deepEqual(answer.result, {});
      assert.ok(waited < 500, `the ping waited ${waited} ms`);
    }
    session.send(toolCall('observe', {}, 20));
    const second = await answerTo(session, 20);
    assert.equal(second.answer.result.isError, true);
    const detail = JSON.parse(second.answer.result.content[0].text);
    assert.equal(detail.reason, 'busy');
    assert.match(detail.advice, /wait for its result/);
    // The tool list needs no bridge and is answered too.
    session.send({ jsonrpc: '2.0', id: 21, method: 'tools/list' });
    const tools = await answerTo(session, 21);
    assert.equal(tools.answer.result.tools.length, 6);
    // And the walk goes on to its end.
    const walk = await answerTo(session, 2);
    assert.deepEqual(walk.answer.result.structuredContent, sampleLists);
    // Once it has ended, a call is carried out again.
    const opened = await session.ask(toolCall('open', {}, 30));
    assert.equal(JSON.parse(opened.result.content[0].text).reason, 'action');
    assert.equal(await session.end(), 0);
  });
});

describe('input beyond the bounds', () => {
  // The peak of the server's resident memory, in MB, from the kernel's count.
  function peakMegabytes(session) {
    const status = readFileSync(`/proc/${session.process.pid}/status`, 'utf8');
    return Number(/VmHWM:\s+(\d+) kB/.exec(status)[1]) / 1024;
  }

  // Writes `bytes` in pieces of `piece`, waiting for the pipe to drain.
  async function write(session, piece, count) {
    for (let i = 0; i < count; ++i) {
      if (!session.process.stdin.write(piece)) {
        await new Promise((resolve) => session.process.stdin.once('drain', resolve));
      }
    }
  }

  it('deep params, a 50 MB line and 2 s of zero bytes are refused, in little memory', async () => {
    const session = new LineSession(['--world']);
    await session.initialize(LATEST_PROTOCOL_VERSION);
    const ping = (id) => session.ask({ jsonrpc: '2.0', id, method: 'ping' });

    const depth = 100000;
    const deep = await session.ask(`{"jsonrpc":"2.0","id":2,"method":"ping","params":${'['.repeat(depth)}${']'.repeat(depth)}}`);
    assert.equal(deep.error.code, -32600);
    assert.match(deep.error.message, /64 levels/);
    assert.deepEqual((await ping(3)).result, {});

    // At the bound a message is still read.
    const nested = await session.ask(`{"jsonrpc":"2.0","id":4,"method":"ping","params":{"_meta":${'['.repeat(62)}${']'.repeat(62)}}}`);
    assert.deepEqual(nested.result, {});

    // A message just within the length bound is answered.
    const within = await session.ask({ jsonrpc: '2.0', id: 7, method: 'ping', params: { _meta: { pad: 'x'.repeat((1 << 20) - 100) } } });
    assert.deepEqual(within.result, {});

    await write(session, Buffer.alloc(1 << 20, '['), 50);
    session.send('');
    const long = await session.reply();
    assert.equal(long.error.code, -32600);
    assert.match(long.error.message, /1048576 bytes/);
    assert.deepEqual((await ping(5)).result, {});

    const zeros = Buffer.alloc(1 << 20);
    const until = Date.now() + 2000;
    while (Date.now() < until) await write(session, zeros, 1);
    session.send('');
    assert.equal((await session.reply()).error.code, -32600);
    assert.deepEqual((await ping(6)).result, {});

    // AddressSanitizer keeps freed memory aside for a while and adds its own, so the figure
    // holds for a build without it.
    const sanitized = readFileSync(serverPath).includes('__asan_init');
    const peak = peakMegabytes(session);
    assert.ok(sanitized || peak < 64, `peak memory ${peak} MB`);
    assert.equal(await session.end(), 0);
    assert.equal(session.stderr, '');
  });
});
