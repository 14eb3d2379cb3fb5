// SPDX-License-Identifier: MIT
// The status document of a set of language files, worked out here apart
// from tallywick, so that the tests can compare the two:
//
//   node status_oracle.js FILE...
//
// writes the document and a line feed to standard output. Every path is
// looked up from the top of each file on its own, where tallywick follows
// the files side by side. (JSON.parse puts integer-like keys first; the test
// sets use none.)
'use strict';
const fs = require('fs');

const paths = process.argv.slice(2);
const contents = paths.map(p => JSON.parse(fs.readFileSync(p, 'utf8')));
const isObject = v => v !== null && typeof v === 'object' && !Array.isArray(v);
const isGroupValue = v => isObject(v) || v === '' || (Array.isArray(v) && v.length === 0);

// Each file is named by the fewest last parts of its path that no other file
// of the set ends in.
const parts = paths.map(p => p.split('/').filter(part => part !== '').reverse());
const sameTail = (x, y, count) => {
    for (let k = 0; k < count; ++k) {
        if (k >= x.length || k >= y.length)
            return k >= x.length && k >= y.length;
        if (x[k] !== y[k])
            return false;
    }
    return true;
};
const names = paths.map((path, i) => {
    let count = 1;
    paths.forEach((other, j) => {
        if (other === path)
            return;
        while (count < parts[i].length && sameTail(parts[i], parts[j], count))
            ++count;
    });
    return parts[i].slice(0, count).reverse().join('/');
});

// [path, text] for every string reached from a group through objects only,
// and every non-empty string at the top (a path of one key), in the file's
// order.
function textsOf(content) {
    const found = [];
    const walk = (object, path) => {
        for (const key of Object.keys(object)) {
            const value = object[key];
            if (typeof value === 'string')
                found.push([[...path, key], value]);
            else if (isObject(value))
                walk(value, [...path, key]);
        }
    };
    for (const group of Object.keys(content)) {
        const value = content[group];
        if (isObject(value))
            walk(value, [group]);
        else if (typeof value === 'string' && value !== '')
            found.push([[group], value]);
    }
    return found;
}

// What `content` holds at `path`, or undefined.
function valueAt(content, path) {
    let value = content;
    for (const key of path) {
        if (!isObject(value) || !Object.prototype.hasOwnProperty.call(value, key))
            return undefined;
        value = value[key];
    }
    return value;
}

// The placeholders of a text, each written as tallywick writes it in a
// reason, "{{ name }}" with one space inside each pair of braces. One pattern
// tried from each character on, its first alternative that fits taken: a
// {{ name }} (the name trimmed of blanks, not empty, no braces), a {name}
// or {0}, an escaped "%%" (no placeholder, but it takes both signs), a
// printf conversion. Blanks are the four of JSON, not all that \s takes.
const blank = '[ \\t\\n\\r]';
const named = '[^{} \\t\\n\\r]';
const placeholderPattern = new RegExp([
    `\\{\\{${blank}*(${named}|${named}[^{}]*${named})${blank}*\\}\\}`,
    '\\{(?:[A-Za-z_]\\w*|\\d+)\\}',
    '%%',
    '%(?:[1-9]\\d*\\$)?[-+0#]*\\d*(?:\\.\\d+)?(?:hh|ll|[hlzjtL])?[sdiufxX@]',
].join('|'), 'g');

function placeholdersOf(text) {
    const found = [];
    for (const match of text.matchAll(placeholderPattern)) {
        if (match[1] !== undefined)
            found.push(`{{ ${match[1]} }}`);
        else if (match[0] !== '%%')
            found.push(match[0]);
    }
    return found;
}

// Whether a translation keeps the reference's placeholders, as many of each
// in any order; an empty translation is only empty.
function samePlaceholders(reference, translation) {
    if (translation === '')
        return true;
    const sorted = text => JSON.stringify(placeholdersOf(text).sort());
    return sorted(reference) === sorted(translation);
}

// The groups of a file: the keys where the reference holds an object, "" or
// [], and the keys only this file holds where it holds one of those.
const has = (object, key) => Object.prototype.hasOwnProperty.call(object, key);
const groupsOf = content => Object.keys(content).filter(
    key => isGroupValue(has(contents[0], key) ? contents[0][key] : content[key]));
const referenceGroups = groupsOf(contents[0]);
const groupsMatch = contents.every(content => {
    const groups = groupsOf(content);
    return referenceGroups.every((group, i) => groups[i] === group);
});
const referenceTexts = textsOf(contents[0]);

const languages = contents.map((content, i) => {
    const missing = [];
    const empty = [];
    const placeholders = [];
    let texts = 0;
    for (const [path, referenceText] of referenceTexts) {
        const value = valueAt(content, path);
        if (typeof value !== 'string') {
            missing.push(path);
        } else {
            ++texts;
            if (value === '')
                empty.push(path);
            if (!samePlaceholders(referenceText, value))
                placeholders.push(path);
        }
    }
    const extra = textsOf(content)
        .filter(([path]) => typeof valueAt(contents[0], path) !== 'string')
        .map(([path]) => path);
    return {file: names[i], texts, missing, empty, extra, placeholders};
});

process.stdout.write(JSON.stringify({
    reference: names[0],
    texts: referenceTexts.length,
    groupsMatch,
    languages,
}) + '\n');
