// dashbridge-mcp through the official TypeScript SDK's client over stdio, on the example
// worlds: the tools and their schemas, each tool's result and refusals, and the whole walk.

import assert from 'node:assert/strict';
import { readFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { after, describe, it } from 'node:test';

import { McpError, ErrorCode } from '@modelcontextprotocol/sdk/types.js';

import { connectClient, endAll, errorDetail, exampleWorlds, examplesFolder, worldOf } from './support.mjs';

after(endAll);

const sampleLists = {
  owned: ['alpine-bakery.com', 'harbor-lights.org', 'studio-nord.de', 'blue-fern-garden.com',
          'quiet-pages.net'],
  collaborations: ['mountain-trail-club.org', 'orchard-supply.co.uk'],
};

describe('the tools', () => {
  it('are the five bridge commands and the walk, each with its schemas and hints', async () => {
    const { client, stderr } = await connectClient(['--world']);
    assert.equal(client.getServerVersion().name, 'dashbridge-mcp');
    assert.deepEqual(client.getServerCapabilities(), { tools: {} });
    assert.match(client.getInstructions(), /list_websites/);

    const { tools } = await client.listTools();
    assert.deepEqual(tools.map((tool) => tool.name),
      ['open', 'observe', 'websites', 'collaborations', 'next_page', 'list_websites']);
    for (const tool of tools) {
      assert.deepEqual(tool.inputSchema, { type: 'object', properties: {}, additionalProperties: false });
      assert.equal(tool.outputSchema.type, 'object');
      assert.equal(tool.outputSchema.additionalProperties, false);
      assert.ok(tool.title && tool.description);
      assert.equal(tool.annotations.destructiveHint, false);
      assert.equal(tool.annotations.readOnlyHint, tool.name === 'observe', tool.name);
    }
    const byName = Object.fromEntries(tools.map((tool) => [tool.name, tool]));
    assert.deepEqual(byName.observe.outputSchema.required,
      ['signedIn', 'inList', 'loading', 'view', 'domains', 'actions']);
    assert.deepEqual(byName.list_websites.outputSchema.required, ['owned', 'collaborations']);
    // The walk's bounds are in its description.
    assert.match(byName.list_websites.description, /up to 10 times, 0\.5 seconds apart/);
    assert.match(byName.list_websites.description, /at most 100 pages/);

    await client.close();
    assert.equal(stderr(), '');
  });
});

describe('every example session', () => {
  const sessions = exampleWorlds().filter((name) =>
    existsSync(path.join(examplesFolder, name, 'commands.jsonl')));

  for (const example of sessions) {
    it(`${example}: the tools answer as the bridge does`, async () => {
      const read = (file) => readFileSync(path.join(examplesFolder, example, file), 'utf8')
        .split('\n').filter((line) => line !== '').map((line) => JSON.parse(line));
      const commands = read('commands.jsonl');
      const replies = read('replies.jsonl');
      assert.equal(commands.length, replies.length);

      const { client, stderr } = await connectClient(['--world', worldOf(example)]);
      await client.listTools();  // so that the client checks results against the schemas
      for (const [index, command] of commands.entries()) {
        const name = command.action.replace('-', '_');
        const result = await client.callTool({ name, arguments: {} });
        const expected = replies[index];
        const step = `${index + 1}: ${name}`;
        if (expected.ok) {
          assert.notEqual(result.isError, true, step);
          assert.deepEqual(result.structuredContent, expected.result, step);
          assert.deepEqual(JSON.parse(result.content[0].text), expected.result, step);
        } else {
          assert.equal(result.isError, true, step);
          assert.equal(result.structuredContent, undefined, step);
          const detail = errorDetail(result);
          assert.equal(detail.reason, expected.reason, step);
          assert.ok(detail.advice.length > 0, step);
        }
      }
      await client.close();
      assert.equal(stderr(), '');
    });
  }
});

describe('list_websites', () => {
  it('reads all five own websites over both pages and both collaborations in order', async () => {
    const { client } = await connectClient(['--world']);
    await client.listTools();
    const result = await client.callTool({ name: 'list_websites', arguments: {} });
    assert.notEqual(result.isError, true);
    assert.deepEqual(result.structuredContent, sampleLists);
    assert.deepEqual(JSON.parse(result.content[0].text), sampleLists);
    // It has opened the browser itself, and left it on the collaborations list.
    const opened = await client.callTool({ name: 'open', arguments: {} });
    assert.equal(errorDetail(opened).reason, 'action');
    const observed = await client.callTool({ name: 'observe', arguments: {} });
    assert.equal(observed.structuredContent.view, 'collaborations');
    await client.close();
  });

  // What the walk gives on each example world: both lists, or where and why it stopped with
  // the websites read until then.
  const firstPage = sampleLists.owned.slice(0, 3);
  const stopped = (reason, list, pagesRead, owned = []) =>
    ({ reason, list, pagesRead, owned, collaborations: [] });
  const outcomes = {
    'action-next-page-link': stopped('action', 'owned', 0),
    'ambiguous-websites-entry': stopped('ambiguous', 'owned', 0),
    // Scripted worlds: each observation and press of the walk is one command of the timeline.
    // The browser quits when the walk presses next-page on the first page.
    'browser-restarted': stopped('focus', 'owned', 1, firstPage),
    // The page changes under that press.
    'changes-under-press': stopped('browserChanged', 'owned', 1, firstPage),
    // The walk does not wait for the user to sign in.
    'signs-in-later': stopped('signIn', 'owned', 0),
    // The own list loads for two observations, which the walk waits out.
    'slow-list': sampleLists,
    // Their collaborations tab leads nowhere in the world.
    'dashboard-home': stopped('unexpectedPage', 'collaborations', 0, firstPage),
    'own-list-table': stopped('unexpectedPage', 'collaborations', 0, firstPage),
    'empty-list': { owned: [], collaborations: sampleLists.collaborations },
    'layout-entries': stopped('layout', 'owned', 0),
    'layout-list-body': stopped('layout', 'owned', 0),
    'layout-list-section': stopped('layout', 'owned', 0),
    'layout-page-frame': stopped('layout', 'owned', 0),
    'layout-toolbar': stopped('layout', 'owned', 0),
    // Their own list never finishes loading.
    'loading': stopped('loading', 'owned', 0),
    'minimal': stopped('loading', 'owned', 0),
    'sample': sampleLists,
    'sign-in': stopped('signIn', 'owned', 0),
  };

  it('has an expected outcome for every example world', () => {
    assert.deepEqual(Object.keys(outcomes).sort(), exampleWorlds());
  });

  for (const [example, expected] of Object.entries(outcomes)) {
    it(`${example}: ${expected.reason ?? 'both lists'}`, async () => {
      const { client, stderr } = await connectClient(['--world', worldOf(example)]);
      await client.listTools();
      const result = await client.callTool({ name: 'list_websites', arguments: {} });
      if (expected.reason === undefined) {
        assert.notEqual(result.isError, true, result.content[0].text);
        assert.deepEqual(result.structuredContent, expected);
      } else {
        assert.equal(result.isError, true);
        const { advice, ...detail } = errorDetail(result);
        assert.deepEqual(detail, expected);
        assert.ok(advice.length > 0);
        assert.deepEqual(result.structuredContent, errorDetail(result));
      }
      await client.close();
      assert.equal(stderr(), '');
    });
  }
});

describe('requests the server refuses', () => {
  it('an unknown tool is a protocol error, arguments a tool error, and the server serves on', async () => {
    const { client, stderr } = await connectClient(['--world']);
    await assert.rejects(client.callTool({ name: 'delete_website', arguments: {} }),
      (error) => error instanceof McpError && error.code === ErrorCode.InvalidParams);

    const withArguments = await client.callTool({ name: 'observe', arguments: { page: 2 } });
    assert.equal(withArguments.isError, true);
    assert.equal(errorDetail(withArguments).reason, 'action');

    await assert.rejects(client.request({ method: 'resources/list', params: {} },
      (await import('@modelcontextprotocol/sdk/types.js')).ListResourcesResultSchema),
      (error) => error instanceof McpError && error.code === ErrorCode.MethodNotFound);

    assert.deepEqual(await client.ping(), {});
    const opened = await client.callTool({ name: 'open', arguments: {} });
    assert.equal(opened.structuredContent.opened, true);
    await client.close();
    assert.equal(stderr(), '');
  });
});
