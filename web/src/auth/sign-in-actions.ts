// Carries out what the submit and SMS buttons decided: the service call, what is remembered after
// it, and what the screen shows next. The service and the remembering are passed in, so the order
// of calls is tested without a screen.

import type { Account } from '../api/service-types';
import { authTexts, failureText } from './auth-texts';
import type { SubmitPlan } from './submit-plan';

export interface AuthService {
  loginWithPassword(email: string, password: string): Promise<Account>;
  signUpWithPassword(email: string, password: string, name: string): Promise<Account>;
  sendSmsCode(phone: string): Promise<unknown>;
  loginWithSmsCode(phone: string, code: string, name?: string): Promise<Account>;
  sendPasswordResetCode(email: string): Promise<unknown>;
  resetPassword(email: string, code: string, password: string): Promise<unknown>;
}

export interface Remembering {
  credentials(email: string, password: string, remember: boolean): void;
  phone(phone: string): void;
}

export type SubmitOutcome =
  | { kind: 'signed-in'; account: Account }
  | { kind: 'message'; message: string }
  | { kind: 'reset-code-sent' }
  | { kind: 'password-reset' };

type CallPlan = Exclude<SubmitPlan, { kind: 'refused' }>;

/**
 * Never rejects: a failed call answers its message. The remember box is read once the call has
 * succeeded, so a box changed while the call was out counts as the trainee left it.
 */
export async function performSubmit(
  plan: CallPlan,
  remember: () => boolean,
  service: AuthService,
  remembering: Remembering,
): Promise<SubmitOutcome> {
  try {
    switch (plan.kind) {
      case 'sms-sign-in': {
        const account = await service.loginWithSmsCode(plan.phone, plan.code, plan.name);
        quietly(() => remembering.phone(plan.phone));
        return { kind: 'signed-in', account };
      }
      case 'send-reset-code':
        await service.sendPasswordResetCode(plan.email);
        return { kind: 'reset-code-sent' };
      case 'reset-password':
        await service.resetPassword(plan.email, plan.code, plan.password);
        quietly(() => remembering.credentials(plan.email, plan.password, remember()));
        return { kind: 'password-reset' };
      case 'password-sign-in': {
        const account = await service.loginWithPassword(plan.email, plan.password);
        quietly(() => remembering.credentials(plan.email, plan.password, remember()));
        return { kind: 'signed-in', account };
      }
      case 'sign-up': {
        const account = await service.signUpWithPassword(plan.email, plan.password, plan.name);
        quietly(() => remembering.credentials(plan.email, plan.password, remember()));
        return { kind: 'signed-in', account };
      }
    }
  } catch (failure) {
    return { kind: 'message', message: failureText(failure, authTexts.submitFailed) };
  }
}

/** Remembering is best effort: it never turns a successful call into a failure. */
function quietly(remember: () => void): void {
  try {
    remember();
  } catch {
    // Nothing to tell the trainee: the sign-in itself succeeded.
  }
}

/** Never rejects: answers whether the code went out and the message to show. */
export async function performSmsSend(
  phone: string,
  service: AuthService,
): Promise<{ sent: boolean; message: string }> {
  try {
    await service.sendSmsCode(phone);
    return { sent: true, message: authTexts.smsSent };
  } catch (failure) {
    return { sent: false, message: failureText(failure, authTexts.smsSendFailed) };
  }
}
