// The browser database that holds the document: one store for the document record (with the
// records' clock and the buckets of session heads beside it), one for the daily sessions and one for the
// intraday sessions, each session under its id. The layout version stays 1, so builds that know
// only the document record and the session records still open it and read them. Thin promise
// wrappers only; what goes into which record is decided in document-records.ts.

export const stateDatabaseName = 'kobrel-state';
const stateDatabaseVersion = 1;

export const metaStore = 'document';
export const sessionStore = 'sessions';
export const intradayStore = 'intradaySessions';
/** The key of the document record in the document store. */
export const metaKey = 'document';
/** The key of the records' clock (record-clock.ts) in the document store; the head buckets are there too. */
export const clockKey = 'clock';

export class DatabaseUnavailableError extends Error {
  constructor(message: string, options?: { cause?: unknown }) {
    super(message, options);
    this.name = 'DatabaseUnavailableError';
  }
}

/**
 * Opens (and on first use creates) the database. Rejects when the browser offers none, refuses it,
 * or does not answer within `timeoutMs` (some private modes leave the request pending for ever).
 */
export function openStateDatabase(
  factory: IDBFactory | undefined,
  timeoutMs = 10_000,
): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    if (factory === undefined) {
      reject(new DatabaseUnavailableError('IndexedDB is not available'));
      return;
    }
    let settled = false;
    const timer = setTimeout(() => {
      settled = true;
      reject(new DatabaseUnavailableError('IndexedDB did not open in time'));
    }, timeoutMs);
    let request: IDBOpenDBRequest;
    try {
      request = factory.open(stateDatabaseName, stateDatabaseVersion);
    } catch (cause) {
      clearTimeout(timer);
      reject(new DatabaseUnavailableError('IndexedDB refused to open', { cause }));
      return;
    }
    request.onupgradeneeded = () => {
      const db = request.result;
      for (const name of [metaStore, sessionStore, intradayStore]) {
        if (!db.objectStoreNames.contains(name)) db.createObjectStore(name);
      }
    };
    request.onsuccess = () => {
      clearTimeout(timer);
      const db = request.result;
      // Deleting the database (the error screen's reset) must not wait for this page to close.
      db.onversionchange = () => db.close();
      if (settled) db.close();
      else resolve(db);
    };
    request.onerror = () => {
      clearTimeout(timer);
      if (!settled)
        reject(new DatabaseUnavailableError('IndexedDB failed to open', { cause: request.error }));
    };
  });
}

/** Deletes the database; resolves also when it was blocked or failed, after at most `timeoutMs`. */
export function deleteStateDatabase(
  factory: IDBFactory | undefined,
  timeoutMs = 5_000,
): Promise<void> {
  return new Promise((resolve) => {
    if (factory === undefined) {
      resolve();
      return;
    }
    const timer = setTimeout(resolve, timeoutMs);
    const done = () => {
      clearTimeout(timer);
      resolve();
    };
    try {
      const request = factory.deleteDatabase(stateDatabaseName);
      request.onsuccess = done;
      request.onerror = done;
    } catch {
      done();
    }
  });
}

/** The error of the request an error event comes from; none for any other event. */
function requestError(target: EventTarget | null): object | null {
  if (target === null || !('error' in target)) return null;
  const { error } = target;
  return typeof error === 'object' ? error : null;
}

/** Resolves when the transaction has committed; rejects when it aborts or fails. */
export function transactionDone(transaction: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onabort = () =>
      reject(transaction.error ?? new Error('the transaction was aborted'));
    // A failed request reaches the transaction before the transaction has an error of its own: the
    // request's error is the cause (a full disk refusing the write, say).
    transaction.onerror = (event) =>
      reject(
        requestError(event.target) ?? transaction.error ?? new Error('the transaction failed'),
      );
  });
}

export function requestResult<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error('the request failed'));
  });
}
