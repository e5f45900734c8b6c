/**
 * Whether a token the service issued can be sent back as it came, after "Bearer " in the
 * Authorization header: printable ASCII, no blank at either end. The web view refuses a header
 * holding characters beyond Latin-1 or a line break, and trims or re-encodes others, so any other
 * token would make every later call fail as if the service could not be reached.
 */
export function isBearerToken(value: unknown): value is string {
  return typeof value === 'string' && /^[\x21-\x7e](?:[\x20-\x7e]*[\x21-\x7e])?$/.test(value);
}
