/** The kind of training whose records and analytics the dashboard shows. */
export type RecordCategory = 'blind' | 'intraday' | 'limit-up';
