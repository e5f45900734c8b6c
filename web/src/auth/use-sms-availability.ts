import { useEffect, useRef, useState } from 'react';
import type { ServiceCapabilities } from '../api/service-types';

export interface SmsAvailability {
  available: boolean;
  /** The health check has answered, or failed. */
  checked: boolean;
}

/**
 * Asks the service once per screen whether it sends SMS codes; `onAvailable` runs when it does. A
 * failed check only leaves SMS unavailable.
 */
export function useSmsAvailability(
  check: () => Promise<ServiceCapabilities>,
  onAvailable: () => void,
): SmsAvailability {
  const [state, setState] = useState<SmsAvailability>({ available: false, checked: false });
  // Kept across the development double mount, so the check really runs once.
  const request = useRef<Promise<ServiceCapabilities> | null>(null);
  const latestOnAvailable = useRef(onAvailable);
  latestOnAvailable.current = onAvailable;

  useEffect(() => {
    let live = true;
    request.current ??= check();
    request.current.then(
      (capabilities) => {
        if (!live) return;
        setState({ available: capabilities.sms, checked: true });
        if (capabilities.sms) latestOnAvailable.current();
      },
      () => {
        if (live) setState({ available: false, checked: true });
      },
    );
    return () => {
      live = false;
    };
  }, [check]);
  return state;
}
