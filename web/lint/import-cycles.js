// Import cycles among the modules of a folder. Type-only imports count: a cycle of types still
// says two modules each hold half of one idea, and it turns into a runtime one at the first value
// import.

import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import ts from 'typescript';

const moduleFile = /\.(?:ts|tsx|js|mjs)$/;

/** @param {string} directory */
function modulesUnder(directory) {
  return readdirSync(directory, { withFileTypes: true, recursive: true })
    .filter(
      (entry) => entry.isFile() && moduleFile.test(entry.name) && !entry.name.endsWith('.d.ts'),
    )
    .map((entry) => path.join(entry.parentPath, entry.name))
    .sort();
}

/**
 * Every module under `directory` with the modules under it that it imports, statically, as a
 * type or dynamically, resolved as the compiler resolves them with `options`.
 * @param {string} directory
 * @param {ts.CompilerOptions} options
 * @returns {Map<string, string[]>}
 */
export function importGraphOf(directory, options) {
  const files = modulesUnder(directory);
  const known = new Set(files);
  const graph = new Map();
  const cache = ts.createModuleResolutionCache(directory, (name) => name, options);
  for (const file of files) {
    const { importedFiles } = ts.preProcessFile(readFileSync(file, 'utf8'), true, true);
    const targets = importedFiles.flatMap(({ fileName }) => {
      const resolved = ts.resolveModuleName(fileName, file, options, ts.sys, cache).resolvedModule
        ?.resolvedFileName;
      const target = resolved === undefined ? undefined : path.normalize(resolved);
      return target !== undefined && known.has(target) ? [target] : [];
    });
    graph.set(file, [...new Set(targets)]);
  }
  return graph;
}

/**
 * One cycle per group of modules that reach each other (strongly connected, found with Tarjan's
 * algorithm), as the list of modules along it, the first repeated at the end.
 * @param {Map<string, string[]>} graph
 * @returns {string[][]}
 */
export function importCyclesOf(graph) {
  /** @type {Map<string, { index: number, lowest: number }>} */
  const visits = new Map();
  /** @type {string[]} */
  const stack = [];
  const onStack = new Set();
  /** @type {Set<string>[]} */
  const groups = [];

  /** @param {string} node */
  function visit(node) {
    const own = { index: visits.size, lowest: visits.size };
    visits.set(node, own);
    stack.push(node);
    onStack.add(node);
    for (const target of graph.get(node) ?? []) {
      const seen = visits.get(target);
      if (seen === undefined) {
        visit(target);
        own.lowest = Math.min(own.lowest, visits.get(target)?.lowest ?? own.lowest);
      } else if (onStack.has(target)) {
        own.lowest = Math.min(own.lowest, seen.index);
      }
    }
    if (own.lowest !== own.index) return;
    /** @type {Set<string>} */
    const group = new Set();
    for (
      let member = stack.pop();
      member !== undefined;
      member = member === node ? undefined : stack.pop()
    ) {
      onStack.delete(member);
      group.add(member);
    }
    if (group.size > 1 || (graph.get(node) ?? []).includes(node)) groups.push(group);
  }

  for (const node of graph.keys()) if (!visits.has(node)) visit(node);
  return groups.map((group) => cycleWithin(graph, group));
}

/**
 * The shortest way round from the group's first module (in name order) back to itself.
 * @param {Map<string, string[]>} graph
 * @param {Set<string>} group
 * @returns {string[]}
 */
function cycleWithin(graph, group) {
  const [start = ''] = [...group].sort();
  /** @type {Map<string, string>} */
  const cameFrom = new Map();
  const queue = [start];
  for (let node = queue.shift(); node !== undefined; node = queue.shift()) {
    for (const target of graph.get(node) ?? []) {
      if (!group.has(target)) continue;
      if (target === start) {
        const cycle = [start];
        for (
          let step = /** @type {string | undefined} */ (node);
          step !== undefined && step !== start;
          step = cameFrom.get(step)
        ) {
          cycle.splice(1, 0, step);
        }
        return [...cycle, start];
      }
      if (!cameFrom.has(target)) {
        cameFrom.set(target, node);
        queue.push(target);
      }
    }
  }
  return [start, start];
}
