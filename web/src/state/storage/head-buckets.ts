// Session heads are kept a few to a record, in a fixed number of buckets per list beside the
// document record: a page start then reads a few dozen records however many sessions are kept,
// and a step rewrites one small bucket. Which bucket holds a session follows from its key alone.
// Pure: no database here.

import type { ListName } from './document-records';
import { isRecord } from '../document/value-readers';

export const HEAD_BUCKETS = 16;
const bucketPrefix = 'heads:';

/** A bucket: record key to the clock revision its head was written at, and the head as stored. */
export type HeadBucket = Map<string, { rev: number; head: unknown }>;

function bucketOf(key: string): number {
  let hash = 5381;
  for (let index = 0; index < key.length; index += 1)
    hash = ((hash * 33) ^ key.charCodeAt(index)) >>> 0;
  return hash % HEAD_BUCKETS;
}

/** The document store's key of the bucket that holds this session's head. */
export function bucketKey(list: ListName, key: string): string {
  return `${bucketPrefix}${list}:${bucketOf(key)}`;
}

/** The keys of every bucket there can be, of both lists. */
export function allBucketKeys(): string[] {
  return (['sessions', 'intradaySessions'] as const).flatMap((list) =>
    Array.from({ length: HEAD_BUCKETS }, (_, index) => `${bucketPrefix}${list}:${index}`),
  );
}

/** The list whose heads a document store key holds; none for the store's other records. */
export function bucketList(documentKey: string): ListName | undefined {
  if (!documentKey.startsWith(bucketPrefix)) return undefined;
  const list = documentKey.slice(bucketPrefix.length, documentKey.lastIndexOf(':'));
  return list === 'sessions' || list === 'intradaySessions' ? list : undefined;
}

export function readBucket(value: unknown): HeadBucket {
  const bucket: HeadBucket = new Map();
  if (!isRecord(value)) return bucket;
  for (const [key, entry] of Object.entries(value)) {
    if (isRecord(entry) && Number.isSafeInteger(entry.rev))
      bucket.set(key, { rev: entry.rev as number, head: entry.head });
  }
  return bucket;
}

export function encodeBucket(bucket: HeadBucket): string {
  return JSON.stringify(Object.fromEntries(bucket));
}
