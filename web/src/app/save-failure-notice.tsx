/** Stays until a save succeeds again: records that cannot be kept must not go unnoticed. */
export function SaveFailureNotice({ message }: { message: string }) {
  return (
    <div className="save-failure-notice" role="alert">
      {message}
    </div>
  );
}
