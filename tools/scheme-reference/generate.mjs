// SPDX-License-Identifier: MIT
// Rerun with: cd tools/scheme-reference && npm install && npm run generate
//
// Writes the expected tonal-spot colour roles for a set of seeds, light and
// dark, as a tab-separated table on stdout: every seed at standard contrast
// (0), and a few seeds at other contrast levels. The C++ scheme generator in
// src/theme is tested against this table, so the tests need neither node nor
// the network.
import {
  Hct,
  MaterialDynamicColors,
  SchemeTonalSpot,
} from '@material/material-color-utilities';

// Varied hues, the corners of the sRGB cube, greys, and a translucent seed
// (alpha has to be ignored).
const seeds = [
  ['deep purple', 0xFF673AB7],
  ['baseline purple', 0xFF6750A4],
  ['red', 0xFFFF0000],
  ['green', 0xFF00FF00],
  ['blue', 0xFF0000FF],
  ['yellow', 0xFFFFFF00],
  ['cyan', 0xFF00FFFF],
  ['magenta', 0xFFFF00FF],
  ['orange', 0xFFFF9800],
  ['teal', 0xFF009688],
  ['brown', 0xFF795548],
  ['olive', 0xFF808000],
  ['dark navy', 0xFF0A1030],
  ['pale pink', 0xFFFCE4EC],
  ['grey', 0xFF808080],
  ['black', 0xFF000000],
  ['white', 0xFFFFFFFF],
  ['translucent deep purple', 0x80673AB7],
];

const roles = [
  'primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer',
  'secondary', 'onSecondary', 'secondaryContainer', 'onSecondaryContainer',
  'tertiary', 'onTertiary', 'tertiaryContainer', 'onTertiaryContainer',
  'error', 'onError', 'errorContainer', 'onErrorContainer',
  'background', 'onBackground',
  'surface', 'onSurface', 'surfaceVariant', 'onSurfaceVariant',
  'surfaceDim', 'surfaceBright',
  'surfaceContainerLowest', 'surfaceContainerLow', 'surfaceContainer',
  'surfaceContainerHigh', 'surfaceContainerHighest',
  'outline', 'outlineVariant',
  'inverseSurface', 'inverseOnSurface', 'inversePrimary',
  'shadow', 'scrim', 'surfaceTint',
];

// Seeds also written at reduced, medium and high contrast and at levels in
// between; 0.31 and 0.43 (light) and 0.5 (dark) push containers out of the
// 50..59 tone band, -0.87, 0.31 and 0.43 hit the case where text on a dark
// background reaches the ratio neither way.
const contrastSeeds = new Set([0xFF673AB7, 0xFFFFFF00, 0xFF808080]);
const otherContrastLevels = [-1, -0.87, -0.5, 0.25, 0.31, 0.43, 0.5, 0.75, 1];

const hex = (argb) => (argb >>> 0).toString(16).toUpperCase().padStart(8, '0');

const lines = [['name', 'seed', 'mode', 'contrast', ...roles].join('\t')];
for (const [name, seed] of seeds) {
  const levels = contrastSeeds.has(seed) ? [0, ...otherContrastLevels] : [0];
  for (const contrast of levels) {
    for (const dark of [false, true]) {
      const scheme = new SchemeTonalSpot(Hct.fromInt(seed), dark, contrast);
      const row = [
        `${name} ${hex(seed).slice(2)}`,
        hex(seed),
        dark ? 'dark' : 'light',
        String(contrast),
        ...roles.map((role) => hex(MaterialDynamicColors[role].getArgb(scheme))),
      ];
      lines.push(row.join('\t'));
    }
  }
}
process.stdout.write(lines.join('\n') + '\n');
