// Runs in the page before its scripts: counts every write the page makes to localStorage and
// keeps, in the same storage and in the same task as the write, the count and the last value
// written under each key. A page closed at any moment therefore leaves behind exactly what it
// had written, and a test can tell whether a write happened after its last snapshot.
'use strict';

const JOURNAL_KEY = '__vellorenTestJournal';
// The game's store: one record, written whole by each of its writes.
const STORE_KEY = 'velloren.store';

function installStorageJournal(journalKey) {
  const proto = Storage.prototype;
  const setItem = proto.setItem;
  const removeItem = proto.removeItem;
  const read = (storage) => {
    try {
      return JSON.parse(getItem.call(storage, journalKey)) || { writes: 0, counts: {}, last: {} };
    } catch (e) {
      return { writes: 0, counts: {}, last: {} };
    }
  };
  const getItem = proto.getItem;
  const note = (storage, key, value) => {
    if (storage !== window.localStorage || key === journalKey) return;
    const j = read(storage);
    j.writes += 1;
    j.counts[key] = (j.counts[key] || 0) + 1;
    j.last[key] = value;
    setItem.call(storage, journalKey, JSON.stringify(j));
  };
  proto.setItem = function (key, value) {
    setItem.call(this, key, value);
    note(this, String(key), String(value));
  };
  proto.removeItem = function (key) {
    removeItem.call(this, key);
    note(this, String(key), null);
  };
  // Writes so far under one key (all keys without one).
  window.__vellorenJournalWrites = (key) => {
    const j = read(window.localStorage);
    return key === undefined ? j.writes : j.counts[key] || 0;
  };
}

// Runs in the page: every localStorage entry but the journal, and the journal.
function readStorageInPage(journalKey) {
  const entries = {};
  for (let i = 0; i < localStorage.length; i++) {
    const k = localStorage.key(i);
    if (k !== journalKey) entries[k] = localStorage.getItem(k);
  }
  let journal = { writes: 0, counts: {}, last: {} };
  try {
    journal = JSON.parse(localStorage.getItem(journalKey)) || journal;
  } catch (e) {
    // no journal yet
  }
  return { entries, journal };
}

module.exports = { JOURNAL_KEY, STORE_KEY, installStorageJournal, readStorageInPage };
