// The props the root hands the dashboard screen, for rendering tests: empty records and spies.

import { vi } from 'vitest';
import type { DashboardScreenProps } from './dashboard-screen';
import { instrument } from './records/records.fixtures';

export const testInstruments = [
  instrument('600000', '浦发银行'),
  instrument('000001', '平安银行'),
  instrument('000004', 'ST国华'),
  instrument('300750', '宁德时代'),
];

export function dashboardProps(
  overrides: Partial<DashboardScreenProps> = {},
): DashboardScreenProps {
  return {
    instruments: testInstruments,
    sessions: [],
    summaries: [],
    intradaySessions: [],
    lastSession: undefined,
    availableStartDate: '1990-12-19',
    availableEndDate: '2026-12-15',
    dataStatusLabel: '联网行情 4 只',
    account: { name: '学员', email: 'trainee@example.com', phone: '' },
    trainingPreferences: undefined,
    onTrainingPreferencesChange: vi.fn(),
    initialRecordCategory: 'blind',
    onLogout: vi.fn(),
    onStart: vi.fn(async () => undefined),
    onStartIntraday: vi.fn(async () => undefined),
    onStartLimitUp: vi.fn(async () => undefined),
    onResume: vi.fn(async () => undefined),
    onResumeIntraday: vi.fn(),
    onDeleteSession: vi.fn(),
    onDeleteIntradaySession: vi.fn(),
    ...overrides,
  };
}
