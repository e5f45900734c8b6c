// One rule for every import zone. ESLint keeps only the last options of a rule that several
// config blocks give the same file, so zones written as blocks of `no-restricted-imports` silently
// replace each other where folders nest; here each file collects every zone that holds it.
//
// Imports are judged by where they land, not by how they are spelt: a relative specifier is
// resolved against the importing file and compared with folders under src/.

import path from 'node:path';

const sourceExtension = /\.(?:[cm]?[jt]sx?|css)$/;

/** The file's path under `root` without its extension, in "/" form; undefined outside `root`. */
function underRoot(root, file) {
  const relative = path.relative(root, file);
  if (relative.startsWith('..') || path.isAbsolute(relative)) return undefined;
  return relative.split(path.sep).join('/').replace(sourceExtension, '');
}

/** True when `target` is `folder` or lies inside it; the folder "" is the whole of src/. */
function within(target, folder) {
  return folder === '' || target === folder || target.startsWith(`${folder}/`);
}

function packageOf(specifier) {
  const parts = specifier.split('/');
  return specifier.startsWith('@') ? parts.slice(0, 2).join('/') : parts[0];
}

function refuses(zone, target, specifier) {
  if (target !== undefined) return (zone.refuse ?? []).some((folder) => within(target, folder));
  return !specifier.startsWith('.') && (zone.packages ?? []).includes(packageOf(specifier));
}

/** @type {import('eslint').Rule.RuleModule} */
export const layerRule = {
  meta: {
    type: 'problem',
    docs: { description: 'Imports run one way between the folders of src/.' },
    schema: [
      {
        type: 'object',
        properties: {
          root: { type: 'string' },
          zones: {
            type: 'array',
            items: {
              type: 'object',
              properties: {
                name: { type: 'string' },
                files: { type: 'array', items: { type: 'string' } },
                refuse: { type: 'array', items: { type: 'string' } },
                packages: { type: 'array', items: { type: 'string' } },
                message: { type: 'string' },
              },
              required: ['name', 'files', 'message'],
              additionalProperties: false,
            },
          },
        },
        required: ['root', 'zones'],
        additionalProperties: false,
      },
    ],
    messages: { refused: "'{{specifier}}' is refused here ({{zone}}): {{message}}" },
  },
  create(context) {
    const { root, zones } = context.options[0];
    const file = underRoot(root, context.filename);
    if (file === undefined) return {};
    const holding = zones.filter((zone) => zone.files.some((folder) => within(file, folder)));
    if (holding.length === 0) return {};
    const directory = path.dirname(context.filename);

    function check(node) {
      if (node?.type !== 'Literal' || typeof node.value !== 'string') return;
      const specifier = node.value;
      const target = specifier.startsWith('.')
        ? underRoot(root, path.resolve(directory, specifier))
        : undefined;
      for (const zone of holding) {
        if (refuses(zone, target, specifier)) {
          context.report({
            node,
            messageId: 'refused',
            data: { specifier, zone: zone.name, message: zone.message },
          });
        }
      }
    }

    return {
      ImportDeclaration: (node) => check(node.source),
      ExportNamedDeclaration: (node) => check(node.source),
      ExportAllDeclaration: (node) => check(node.source),
      ImportExpression: (node) => check(node.source),
      TSImportType: (node) => check(node.argument?.literal ?? node.argument),
    };
  },
};
